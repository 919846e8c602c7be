// How late the tone is heard, and how exact it stays under load: the real main window on the system's audio
// server, its sound recorded from the private null sink's monitor by a reader of our own that time-stamps what
// it receives. Needs the private audio server that scripts/bench.sh starts (a null sink named "null").
//
// - output latency: from the moment the keying's clock reaches an edge the engine keyed to the moment that edge
//   leaves the server (the monitor delivers it), over every edge of a run;
// - Enter -> first tone: from the key press to the first tone leaving the server (a run keys it 50 ms after
//   Start);
// - preview click -> first element: from the press on a new-character button to its first element leaving the
//   server (the preview keys it 160 ms after the press);
// - a 60-second run at 60 WpM, quiet and with two busy loops at normal priority on the cores: the error of
//   every mark and space against what the engine keyed, edges that reached the audio thread late, dropouts.
#include "audio/RtAudioOutput.h"
#include "core/keying/KeyingSequencer.h"
#include "core/session/TrainerEngine.h"
#include "core/settings/SettingsStore.h"
#include "gui/mainwindow/KeyPicture.h"
#include "gui/mainwindow/TfrmCW.h"
#include "gui/shell/ThreadPriority.h"
#include "gui/widgets/SpinSliderEdit.h"

#include "KeyingExpectation.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include <pulse/error.h>
#include <pulse/simple.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <mutex>
#include <thread>
#include <vector>

using namespace piltrane;

namespace {

constexpr int MonitorRate = 48000;
constexpr int ToneHz = 600;

std::int64_t steadyNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

double percentile(std::vector<double> v, double p)
{
    if (v.empty())
        return std::nan("");
    std::sort(v.begin(), v.end());
    const size_t i = std::min(v.size() - 1, size_t(std::ceil(p * double(v.size()))) - (p > 0 ? 1 : 0));
    return v[i];
}

void waitMs(int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms)
        QTest::qWait(std::min<qint64>(10, ms - timer.elapsed() + 1));
}

/// Records the null sink's monitor on a thread of its own and ties every sample to the steady clock. The reader
/// asks for small fragments, so the server hands each block over as soon as it has mixed it; the earliest
/// delivery seen over the whole recording (the smallest read time minus the samples' position) is the line on
/// which a sample leaves the server. Its resolution is the null sink's block (a few ms).
class MonitorTap
{
public:
    bool start()
    {
        pa_sample_spec format{PA_SAMPLE_S16LE, MonitorRate, 1};
        pa_buffer_attr attr{};
        attr.maxlength = std::uint32_t(-1);
        attr.fragsize = MonitorRate / 200 * 2; // 5 ms
        int error = 0;
        m_stream = pa_simple_new(nullptr, "piltrane bench", PA_STREAM_RECORD, "null.monitor", "monitor", &format,
                                 nullptr, &attr, &error);
        if (!m_stream) {
            std::fprintf(stderr, "cannot record the monitor: %s\n", pa_strerror(error));
            return false;
        }
        m_samples.reserve(std::size_t(MonitorRate) * 400);
        m_running = true;
        m_thread = std::thread([this] { run(); });
        return true;
    }

    void stop()
    {
        if (!m_running)
            return;
        m_running = false;
        m_thread.join();
        pa_simple_free(m_stream);
    }

    ~MonitorTap() { stop(); }

    /// Steady-clock ns at which recorded sample `index` left the server.
    double wallNs(double index) const
    {
        std::lock_guard lock(m_mutex);
        return m_offsetNs + index * 1e9 / MonitorRate;
    }
    std::vector<short> samples() const
    {
        std::lock_guard lock(m_mutex);
        return m_samples;
    }

private:
    void run()
    {
        std::vector<short> block(MonitorRate / 200);
        while (m_running) {
            int error = 0;
            if (pa_simple_read(m_stream, block.data(), block.size() * sizeof(short), &error) < 0)
                break;
            const std::int64_t now = steadyNs();
            std::lock_guard lock(m_mutex);
            m_samples.insert(m_samples.end(), block.begin(), block.end());
            const double offset = double(now) - double(m_samples.size()) * 1e9 / MonitorRate;
            m_offsetNs = std::min(m_offsetNs, offset);
        }
    }

    pa_simple* m_stream = nullptr;
    std::thread m_thread;
    std::atomic<bool> m_running{false};
    mutable std::mutex m_mutex;
    std::vector<short> m_samples;
    double m_offsetNs = 1e300;
};

/// The engine's audio output, passed through to the real one; every change of what sounds is noted with the
/// moment the keying's clock reached it, on the steady clock.
class EdgeLog : public AudioOutput
{
public:
    struct Edge
    {
        bool down;
        Nanos at;      ///< keying time
        double wallNs; ///< steady clock when the keying's clock reached `at`
    };

    explicit EdgeLog(RtAudioOutput& out) : m_out(out)
    {
        m_out.soundAvailabilityChanged = [this](bool available) {
            if (soundAvailabilityChanged)
                soundAvailabilityChanged(available);
        };
    }

    void setPaused(bool paused, Nanos at) override
    {
        m_out.setPaused(paused, at);
        note(at);
    }
    bool paused() const override { return m_out.paused(); }
    void StartAudio(Nanos at) override
    {
        m_out.StartAudio(at);
        note(at);
    }
    void StopAudioNow(Nanos at) override
    {
        m_out.StopAudioNow(at);
        note(at);
    }
    bool active() const override { return m_out.active(); }
    void setToneFrequency(int hz) override { m_out.setToneFrequency(hz); }
    int ToneFrequency() const override { return m_out.ToneFrequency(); }
    void setTimbre(Timbre timbre) override { m_out.setTimbre(timbre); }
    Timbre timbre() const override { return m_out.timbre(); }
    void setRampMs(double ms) override { m_out.setRampMs(ms); }
    double rampMs() const override { return m_out.rampMs(); }
    bool soundAvailable() const override { return m_out.soundAvailable(); }
    QString soundProblem() const override { return m_out.soundProblem(); }
    Nanos outputLatency() const override { return m_out.outputLatency(); }

    std::vector<Edge> edges;

private:
    void note(Nanos at)
    {
        const bool sounding = m_out.sounding();
        if (sounding == m_sounding)
            return;
        m_sounding = sounding;
        const double now = double(steadyNs());
        edges.push_back({sounding, at, now - double((m_out.clock().now() - at).count())});
    }

    RtAudioOutput& m_out;
    bool m_sounding = false;
};

/// Edges heard between two steady-clock moments, as steady-clock ns, alternately rising and falling; the
/// direction of each in `rising`.
std::vector<double> heardEdges(const MonitorTap& tap, double fromNs, double toNs, std::vector<bool>* rising = nullptr)
{
    const std::vector<short> samples = tap.samples();
    std::vector<double> result;
    bool up = true;
    for (const double ms : test::measuredEdges(samples, MonitorRate, ToneHz)) {
        const double ns = tap.wallNs(ms * MonitorRate / 1000);
        if (ns >= fromNs && ns < toNs) {
            result.push_back(ns);
            if (rising)
                rising->push_back(up);
        }
        up = !up;
    }
    return result;
}

/// When the key picture showed each change, on the steady clock: noted as the picture is painted.
class PictureWatch : public QObject
{
public:
    explicit PictureWatch(KeyPictureView* view) : m_view(view) { view->installEventFilter(this); }

    struct Change
    {
        bool pressed;
        double wallNs;
    };
    std::vector<Change> changes;

    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && m_view->isPressed() != m_shown) {
            m_shown = m_view->isPressed();
            changes.push_back({m_shown, double(steadyNs())});
        }
        return false;
    }

private:
    KeyPictureView* m_view;
    bool m_shown = false;
};

/// How far each change of the picture lies from the heard edge of the same direction nearest to it, in ms
/// (positive: the picture moved after the tone).
std::vector<double> pictureOffsets(const std::vector<PictureWatch::Change>& changes, const std::vector<double>& heard,
                                   const std::vector<bool>& rising)
{
    std::vector<double> offsets;
    for (const auto& change : changes) {
        double best = 1e300;
        for (std::size_t i = 0; i < heard.size(); ++i) {
            if (rising[i] == change.pressed && std::abs(change.wallNs - heard[i]) < std::abs(best))
                best = change.wallNs - heard[i];
        }
        if (best < 1e300)
            offsets.push_back(best / 1e6);
    }
    return offsets;
}

struct RunFigures
{
    std::vector<double> latencyMs;
    std::vector<double> errorMs;
    double firstToneMs = std::nan(""); ///< from the start of the phase
    double firstKeyedMs = std::nan("");
    std::size_t keyed = 0;
    std::size_t heard = 0;
    std::vector<double> pictureMs;
};

RunFigures compare(const std::vector<EdgeLog::Edge>& keyed, const std::vector<double>& heard, double startNs)
{
    RunFigures figures;
    figures.keyed = keyed.size();
    figures.heard = heard.size();
    if (!keyed.empty())
        figures.firstKeyedMs = (keyed.front().wallNs - startNs) / 1e6;
    if (!heard.empty())
        figures.firstToneMs = (heard.front() - startNs) / 1e6;
    if (keyed.size() != heard.size())
        return figures;
    for (std::size_t i = 0; i < keyed.size(); ++i) {
        figures.latencyMs.push_back((heard[i] - keyed[i].wallNs) / 1e6);
        if (i > 0) {
            const double want = double((keyed[i].at - keyed[i - 1].at).count()) / 1e6;
            figures.errorMs.push_back(std::abs((heard[i] - heard[i - 1]) / 1e6 - want));
        }
    }
    return figures;
}

struct Bench
{
    QTemporaryDir settings;
    RtAudioOutput audio;
    EdgeLog log{audio};
    TrainerEngine engine{audio.clock(), log};
    std::unique_ptr<TfrmCW> window;
    std::unique_ptr<PictureWatch> picture;
    MonitorTap tap;

    bool setUp()
    {
        SettingsStore::setSettingsFolder(settings.path());
        window = std::make_unique<TfrmCW>(engine);
        window->show();
        window->activateWindow();
        if (!QTest::qWaitForWindowActive(window.get()))
            std::fprintf(stderr, "note: the window is not active; Enter is sent to it anyway\n");
        find<QRadioButton>("rbtTon1")->setChecked(true); // a sine, which the edge finder needs
        find<SpinSliderEdit>("spnTon")->setValue(ToneHz);
        find<QRadioButton>("rbtGruppen")->setChecked(true);
        find<QCheckBox>("ckbMitlesen")->setCheckState(Qt::Checked);
        picture = std::make_unique<PictureWatch>(window->findChild<KeyPictureView*>(QStringLiteral("Image1")));
        if (!tap.start())
            return false;
        // As the program does at its start: the stream stays open from here on.
        audio.openStream();
        // The null sink takes a while to play a new stream; a learner's first Start comes later than this.
        waitMs(3000);
        return true;
    }

    template <typename T> T* find(const char* name) { return window->findChild<T*>(QString::fromLatin1(name)); }

    void setSpeedWpm(int wpm) { find<SpinSliderEdit>("spnBpm")->setValue(wpm * 5); }
    void setDurationS(int seconds) { find<SpinSliderEdit>("spnGruppenZahl")->setValue(seconds); }

    /// Enter starts a run; returns when it has ended and its sound has left the server.
    RunFigures run()
    {
        log.edges.clear();
        const std::int64_t late = audio.lateEvents();
        const std::int64_t underflows = audio.underflows();
        const double startNs = double(steadyNs());
        QTest::keyClick(window.get(), Qt::Key_Return);
        // The run may wait inside the key press or run on from the event loop.
        while (engine.sessionState() != SessionState::Idle)
            QTest::qWait(10);
        waitMs(1000);
        std::vector<bool> rising;
        const std::vector<double> heard = heardEdges(tap, startNs, double(steadyNs()), &rising);
        RunFigures figures = compare(log.edges, heard, startNs);
        std::vector<PictureWatch::Change> changes;
        for (const auto& c : picture->changes)
            if (c.wallNs >= startNs)
                changes.push_back(c);
        figures.pictureMs = pictureOffsets(changes, heard, rising);
        m_lateEvents = audio.lateEvents() - late;
        m_underflows = audio.underflows() - underflows;
        return figures;
    }

    /// Presses and releases the first new-character button; returns when its sound has left the server.
    RunFigures preview()
    {
        auto* button = find<QPushButton>("btnChr1");
        log.edges.clear();
        const double startNs = double(steadyNs());
        QTest::mousePress(button, Qt::LeftButton);
        QTest::mouseRelease(button, Qt::LeftButton);
        QTest::qWait(50);
        while (engine.previewing())
            QTest::qWait(10);
        waitMs(800);
        return compare(log.edges, heardEdges(tap, startNs, double(steadyNs())), startNs);
    }

    std::int64_t m_lateEvents = 0;
    std::int64_t m_underflows = 0;
};

void printLatency(const char* what, const std::vector<double>& ms)
{
    std::printf("  %-44s n=%4zu  median %7.1f ms  p99 %7.1f ms  max %7.1f ms\n", what, ms.size(), percentile(ms, 0.5),
                percentile(ms, 0.99), ms.empty() ? std::nan("") : *std::max_element(ms.begin(), ms.end()));
}

void printRun(const char* title, const RunFigures& f, std::int64_t lateEvents, std::int64_t underflows)
{
    std::printf("%s\n", title);
    std::printf("  underruns reported by the server: %lld\n", static_cast<long long>(underflows));
    if (f.keyed != f.heard)
        std::printf("  DROPOUT: %zu edges keyed, %zu heard (a gap in the sound, or a missed edge)\n", f.keyed, f.heard);
    printLatency("output latency (edge keyed -> leaves server)", f.latencyMs);
    printLatency("key picture painted - tone heard", f.pictureMs);
    const std::size_t faults = std::count_if(f.errorMs.begin(), f.errorMs.end(), [](double e) { return e > 1.0; });
    std::printf("  timing error of %zu marks and spaces: p50 %.4f ms  p99 %.4f ms  max %.4f ms; over 1 ms: %zu; "
                "edges late at the audio thread: %lld\n",
                f.errorMs.size(), percentile(f.errorMs, 0.5), percentile(f.errorMs, 0.99),
                f.errorMs.empty() ? std::nan("") : *std::max_element(f.errorMs.begin(), f.errorMs.end()), faults,
                static_cast<long long>(lateEvents));
}

/// Two busy loops at normal priority, in processes of their own, while it lives.
class BusyLoops
{
public:
    BusyLoops()
    {
        for (auto& p : m_loops)
            p.start(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("while :; do :; done")});
    }
    ~BusyLoops()
    {
        for (auto& p : m_loops) {
            p.kill();
            p.waitForFinished();
        }
    }

private:
    QProcess m_loops[2];
};

} // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (qEnvironmentVariableIsEmpty("PULSE_SERVER"))
        std::fprintf(stderr, "note: PULSE_SERVER is not set; run through scripts/bench.sh for the private null sink\n");
    // As the program's start does: the keying runs on this thread.
    setCurrentThreadPriority(ThreadPriority::Highest);
    std::printf("targets: output latency median <= 40 ms, p99 <= 60 ms; Enter -> first tone <= 50 + 40 ms; preview "
                "-> first element <= 160 + 40 ms; loaded run p99 <= 0.1 ms, max <= 1 ms, no dropout\n");
    Bench bench;
    if (!bench.setUp())
        return 1;
    const char* urgency[] = {"normal", "raised nice value", "real time"};
    const StreamBuffering& b = bench.audio.buffering();
    std::printf("stream: %u frames a period, %u periods (%.1f ms at the server), events %.1f ms ahead; audio thread "
                "%s; the program's own estimate of the output latency %.1f ms\n",
                b.periodFrames, b.periods, double(b.serverBuffer(bench.audio.frameRate()).count()) / 1e6,
                double(b.scheduleLead.count()) / 1e6, urgency[int(bench.audio.audioThreadUrgency())],
                double(bench.audio.outputLatency().count()) / 1e6);

    // Enter -> first tone: short runs, each from a stream that has been idle since the last.
    bench.setSpeedWpm(60);
    bench.setDurationS(2);
    std::vector<double> enterMs, enterKeyedMs, shortLatency;
    for (int i = 0; i < 5; ++i) {
        const RunFigures f = bench.run();
        enterMs.push_back(f.firstToneMs);
        enterKeyedMs.push_back(f.firstKeyedMs);
        shortLatency.insert(shortLatency.end(), f.latencyMs.begin(), f.latencyMs.end());
        waitMs(500);
    }
    std::printf("short runs at 60 WpM:\n");
    printLatency("Enter -> first tone leaves server", enterMs);
    printLatency("Enter -> first edge keyed (engine's own)", enterKeyedMs);
    printLatency("output latency over their edges", shortLatency);

    std::vector<double> previewMs, previewKeyedMs;
    for (int i = 0; i < 8; ++i) {
        const RunFigures f = bench.preview();
        previewMs.push_back(f.firstToneMs);
        previewKeyedMs.push_back(f.firstKeyedMs);
        waitMs(300);
    }
    std::printf("previews of the first new character:\n");
    printLatency("press -> first element leaves server", previewMs);
    printLatency("press -> first element keyed (engine's own)", previewKeyedMs);

    bench.setDurationS(60);
    const RunFigures quiet = bench.run();
    printRun("60 s run at 60 WpM, echo per character, quiet machine:", quiet, bench.m_lateEvents, bench.m_underflows);
    RunFigures loaded;
    {
        BusyLoops busy;
        waitMs(500);
        loaded = bench.run();
    }
    printRun("60 s run at 60 WpM, echo per character, two busy loops at normal priority:", loaded, bench.m_lateEvents,
             bench.m_underflows);
    std::printf("the server's buffer at the end: %u periods (%.1f ms); the program's estimate of the output latency "
                "%.1f ms\n",
                bench.audio.serverPeriods(),
                bench.audio.serverPeriods() * bench.audio.buffering().periodFrames * 1000.0 / bench.audio.frameRate(),
                double(bench.audio.outputLatency().count()) / 1e6);
    bench.tap.stop();
    return 0;
}
