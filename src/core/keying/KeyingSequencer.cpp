#include "core/keying/KeyingSequencer.h"

#include "core/keying/AudioOutput.h"
#include "core/keying/KeyingTimer.h"
#include "core/practice/PracticeValues.h"

#include <algorithm>

namespace piltrane {

KeyingSequencer::KeyingSequencer(const MorseTable& table, KeyingTimer& timer, AudioOutput& audio)
    : m_table(table), m_timer(timer), m_audio(audio)
{
    recomputeTiming = [this] { computeElementTimes(); };
}

void KeyingSequencer::computeElementTimes()
{
    const TimingResult result = ComputeElementTimes(EffectiveSpeed, rhythm);
    EffectiveSpeed = result.effectiveSpeed;
    Times = result.times;
}

void KeyingSequencer::KeyDown()
{
    if (m_observer)
        m_observer->keyPressed();
    m_audio.setPaused(false, m_timer.stamp());
}

void KeyingSequencer::KeyUp()
{
    if (m_observer)
        m_observer->keyReleased();
    m_audio.setPaused(true, m_timer.stamp());
}

void KeyingSequencer::resetForRun()
{
    DotKeyed = false;
    DashKeyed = false;
    AfterWordGap = false;
    NoLetterGap = true;
    CurrentChar = 0;
    CurrentPattern = {};
    PatternPos = 0;
    StartSignalPending = true;
    StartSignalStep = 1;
}

void KeyingSequencer::startSignalStep()
{
    // KA (-.-.-) with its element gaps, then the letter gap and word gap that end a word.
    const int step = StartSignalStep;
    if (step <= 10) {
        const bool sounding = step % 2 == 1;
        if (sounding) {
            const bool dash = (step + 1) / 2 % 2 == 1; // steps 1, 5, 9 are dashes; 3, 7 dots
            m_timer.setInterval(dash ? Times.dash : Times.dot);
            KeyDown();
        } else {
            m_timer.setInterval(Times.elementGap);
            KeyUp();
        }
    } else if (step == 11) {
        m_timer.setInterval(Times.letterGap);
    } else {
        m_timer.setInterval(Times.wordGap);
        SessionStart = m_timer.stamp();
        StartSignalPending = false;
    }
    ++StartSignalStep;
}

void KeyingSequencer::ftmTimerTimer()
{
    tick();
    if (afterTick)
        afterTick();
}

void KeyingSequencer::tick()
{
    if (StartSignalPending && StartSignalStep >= 1 && StartSignalStep <= 12) {
        startSignalStep();
        return;
    }
    if (!KeyingEnabled)
        return;

    EffectiveSpeed = SpeedRange.clamp(EffectiveSpeed);
    if (RecomputeTiming) {
        RecomputeTiming = false;
        if (recomputeTiming)
            recomputeTiming();
    }
    if (ReloadTone) {
        if (toneSource)
            m_audio.setToneFrequency(toneSource());
        ReloadTone = false;
    }

    if (DotKeyed || DashKeyed) {
        m_timer.setInterval(Times.elementGap);
        KeyUp();
        DotKeyed = false;
        DashKeyed = false;
        return;
    }

    ++PatternPos;
    if (PatternPos > CurrentPattern.length()) {
        CharFinished = true;
        if (!TextActive)
            return;
        if (!AfterWordGap) {
            if (!NoLetterGap)
                m_timer.setInterval(Times.letterGap);
            CharTaken = true;
            CurrentPattern = m_table[CurrentChar];
            PatternPos = 0;
            return;
        }
        CharTaken = true;
        CurrentPattern = m_table[CurrentChar];
        if (CurrentPattern.empty()) {
            // Nothing to key right after a word gap: the character counts as complete and costs one
            // letter gap, as it does between letters; the output stays closed until a sign follows.
            m_timer.setInterval(Times.letterGap);
            PatternPos = 0;
            return;
        }
        AfterWordGap = false;
        m_audio.StartAudio(m_timer.stamp());
        PatternPos = 1;
    }

    NoLetterGap = false;
    actOnSymbol(CurrentPattern.at(PatternPos));
}

void KeyingSequencer::actOnSymbol(char symbol)
{
    switch (symbol) {
    case ' ':
        m_timer.setInterval(Times.wordGap);
        m_audio.StopAudioNow(m_timer.stamp());
        AfterWordGap = true;
        break;
    case '+':
        CharFinished = false;
        m_timer.setInterval(Times.letterGap);
        break;
    case '-':
        CharFinished = false;
        m_timer.setInterval(Times.dash);
        KeyDown();
        DashKeyed = true;
        break;
    case '.':
        CharFinished = false;
        m_timer.setInterval(Times.dot);
        KeyDown();
        DotKeyed = true;
        break;
    default:
        break; // not a keying symbol: the timer repeats its last interval
    }
}

} // namespace piltrane
