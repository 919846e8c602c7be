/*
 * Keys a text into sound with the same sequencer and text keyer the trainer uses, aimed at one of
 * four outputs: a silent one that only measures length, a WAV held in memory, a FrameSink fed
 * block by block, or the live audio stream. The offline paths use a VirtualClock and a manual
 * KeyingTimer. Their loops call fireNext until the keyer is finished, so the keying runs as fast
 * as the processor allows. Each path calls configure before TextKeyer::start, so the first element
 * already has the tone, ramp and rhythm.
 */
#include "audio/TextPlayback.h"

#include "audio/AudioThreadPriority.h"
#include "audio/RtAudioOutput.h"
#include "audio/StreamingOutput.h"
#include "core/keying/KeyingSequencer.h"
#include "core/keying/KeyingTimer.h"
#include "core/keying/MorseTable.h"
#include "core/keying/TextKeyer.h"

#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <optional>

namespace piltrane {

namespace {

void configure(KeyingSequencer& sequencer, KeyingTimer& timer, TimelineOutput& output,
               const KeyingParameters& parameters)
{
    sequencer.rhythm = parameters.rhythm;
    sequencer.setFist(parameters.fist);
    sequencer.toneSource = [hz = parameters.toneHz] { return hz; };
    output.setToneFrequency(parameters.toneHz);
    output.setTimbre(parameters.timbre);
    output.setRampMs(parameters.rampMs);
    // The callback refers to the sequencer, so the timer must not fire once the sequencer is gone.
    // Every caller disables the timer before returning.
    timer.setOnTimer([&sequencer] { sequencer.ftmTimerTimer(); });
}

} // namespace

ElementTimes elementTimesFor(const KeyingParameters& parameters)
{
    return ComputeElementTimes(parameters.lettersPerMinute, parameters.rhythm).times;
}

double longestRampMs(const KeyingParameters& parameters)
{
    // Ramps wider than half the shortest element would melt dots into each other.
    const ElementTimes times = elementTimesFor(parameters);
    // With a 60 ms dot and a 60 ms element gap, the widest ramp is 30 ms. A negative time is
    // clamped to 0.
    const double widest = std::max(0, std::min(times.dot, times.elementGap)) / 2.0;
    if (!parameters.fist.active())
        return widest;
    // A hand keys an element down to a quarter of its length and an element gap down to a half of its own.
    return widest * shortestFistShare(parameters.fist);
}

std::int64_t renderedFrames(const QByteArray& text, const KeyingParameters& parameters, std::int64_t limitFrames)
{
    VirtualClock clock;
    KeyingTimer timer(clock);
    timer.setManual(true);
    SilentOutput silent;
    const MorseTable table;
    KeyingSequencer sequencer(table, timer, silent);
    configure(sequencer, timer, silent, parameters);
    TextKeyer keyer(sequencer, timer, silent);
    keyer.start(text, parameters.lettersPerMinute);
    // At 20500 frames per second with a 5 ms ramp (102.5 frames), an end at exactly 1 s gives
    // ceil(20500 + 51.25) + 1 = 20553 frames.
    auto framesAt = [&](Nanos t) {
        // What WavOutput::finish renders: up to the end plus the tail of the last ramp, and one frame.
        const double rampFrames = std::max(0.0, parameters.rampMs) * parameters.frameRate / 1000.0;
        return std::int64_t(std::ceil(exactFrameAt(t, parameters.frameRate) + rampFrames / 2)) + 1;
    };
    while (!keyer.finished() && timer.fireNext()) {
        // Stops as soon as the running count passes the limit. The value returned then only shows
        // that the limit is exceeded; it is not the text's full length.
        if (framesAt(clock.now()) > limitFrames)
            return framesAt(clock.now());
    }
    timer.setEnabled(false);
    return framesAt(keyer.endTime());
}

std::unique_ptr<WavOutput> renderText(const QByteArray& text, const KeyingParameters& parameters,
                                      std::int64_t expectedFrames)
{
    VirtualClock clock;
    KeyingTimer timer(clock);
    timer.setManual(true);
    auto wav = std::make_unique<WavOutput>(parameters.frameRate);
    // Sizes the buffer ahead of time, for example with a count from renderedFrames, so the samples
    // need not be reallocated while they grow.
    wav->reserve(expectedFrames);
    const MorseTable table;
    KeyingSequencer sequencer(table, timer, *wav);
    configure(sequencer, timer, *wav, parameters);
    TextKeyer keyer(sequencer, timer, *wav);
    keyer.start(text, parameters.lettersPerMinute);
    // The loop body is empty because all the work happens in the timer callbacks that fireNext
    // runs.
    while (!keyer.finished() && timer.fireNext()) {
    }
    timer.setEnabled(false);
    wav->finish(keyer.endTime());
    return wav;
}

RenderOutcome renderTextTo(const QByteArray& text, const KeyingParameters& parameters, FrameSink& sink,
                           const BandConditionSettings& conditions, const RenderControl& control)
{
    VirtualClock clock;
    KeyingTimer timer(clock);
    timer.setManual(true);
    // Declared before the output that points to it, so it outlives the output.
    std::optional<BandConditions> band;
    if (conditions.active())
        band.emplace(conditions, parameters.frameRate, parameters.toneHz);
    StreamingOutput output(parameters.frameRate, sink, band ? &*band : nullptr, &control);
    output.setChirp(conditions.chirpHz, conditions.chirpSettleMs);
    const MorseTable table;
    KeyingSequencer sequencer(table, timer, output);
    configure(sequencer, timer, output, parameters);
    TextKeyer keyer(sequencer, timer, output);
    // The output sees a cancel only after each full block, so the flag is also checked here
    // between timer events.
    auto stopped = [&] {
        return output.failed() || output.cancelled() ||
               (control.cancel && control.cancel->load(std::memory_order_relaxed));
    };
    keyer.start(text, parameters.lettersPerMinute);
    while (!keyer.finished() && !stopped() && timer.fireNext()) {
    }
    timer.setEnabled(false);
    if (!stopped())
        output.finish(keyer.endTime());
    // A sink failure is reported even when a cancel came as well.
    if (output.failed())
        return RenderOutcome::SinkFailed;
    if (stopped())
        return RenderOutcome::Cancelled;
    // The output reports progress only when a whole second is crossed, so the final frame count is
    // reported here.
    if (control.progress)
        control.progress(output.framesWritten());
    return RenderOutcome::Complete;
}

bool playText(const QByteArray& text, const KeyingParameters& parameters, QString* error,
              const BandConditionSettings& conditions, PlaybackReport* report)
{
    // The keying runs on this thread, as it runs on the window's in the trainer.
    const RaisedKeyingThread keyingThread;
    RtAudioOutput output;
    if (!output.openStream()) {
        if (error)
            *error = output.lastError();
        return false;
    }
    KeyingTimer timer(output.clock());
    // Events are handed to the audio thread this far ahead of their time stamps, so a late tick on
    // this thread still reaches the audio thread in time.
    timer.setHandleAhead(output.handOverAhead());
    const MorseTable table;
    KeyingSequencer sequencer(table, timer, output);
    configure(sequencer, timer, output, parameters);
    output.setBandConditions(conditions);
    TextKeyer keyer(sequencer, timer, output);

    QEventLoop loop;
    // The first exec returns only once the keyer is finished.
    keyer.setOnFinished([&] {
        timer.setEnabled(false);
        loop.quit();
    });
    output.setBandAudible(true);
    keyer.start(text, parameters.lettersPerMinute);
    loop.exec();

    // Let the audio thread render past the end, then let the server play what it holds.
    const Nanos end = keyer.endTime() + output.scheduleLead() + millis(20);
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        // A stream that has closed ends the wait early, so the loop cannot hang on a dead stream.
        if (!output.streamOpen() || output.clock().now() >= end)
            loop.quit();
    });
    poll.start();
    loop.exec();
    output.setBandAudible(false);
    output.drainAndClose();
    // The counters are read after drainAndClose, so they cover the whole playback.
    if (report) {
        report->serverDryRuns = output.underflows();
        report->lateEvents = output.lateEvents();
    }
    return true;
}

} // namespace piltrane
