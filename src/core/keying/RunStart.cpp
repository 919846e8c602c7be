#include "core/keying/RunStart.h"

#include "core/keying/AudioOutput.h"
#include "core/keying/KeyingSequencer.h"
#include "core/keying/KeyingTimer.h"

namespace piltrane {

void openForRun(KeyingSequencer& sequencer, KeyingTimer& timer, AudioOutput& audio)
{
    sequencer.ReloadTone = true;
    audio.setPaused(true, timer.stamp());
    audio.StartAudio(timer.stamp());
    timer.setEnabled(false);
}

void armStartSignal(KeyingSequencer& sequencer, KeyingTimer& timer)
{
    sequencer.KeyUp();
    sequencer.resetForRun();
    timer.setEnabled(false);
    timer.setInterval(LeadInMs);
}

void beginSending(KeyingSequencer& sequencer)
{
    sequencer.beginText();
}

} // namespace piltrane
