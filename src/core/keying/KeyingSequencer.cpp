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
    m_dotKeyed = false;
    m_dashKeyed = false;
    m_afterWordGap = false;
    m_noLetterGap = true;
    m_currentChar = 0;
    m_currentPattern = {};
    m_patternPos = 0;
    m_startSignalPending = true;
    m_startSignalStep = 1;
}

void KeyingSequencer::resetWithoutStartSignal()
{
    m_dotKeyed = false;
    m_dashKeyed = false;
    m_afterWordGap = false;
    m_noLetterGap = true;
    m_currentChar = 0;
    m_patternPos = 0;
    m_currentPattern = {};
}

void KeyingSequencer::handOver(std::uint8_t c)
{
    m_charTaken = false;
    m_currentChar = c;
}

void KeyingSequencer::beginText()
{
    m_textActive = true;
    m_charTaken = true;
    m_keyingEnabled = true;
}

void KeyingSequencer::endText()
{
    m_charFinished = true;
    m_textActive = false;
}

void KeyingSequencer::dropCharacter()
{
    m_currentChar = 0;
    m_currentPattern = {};
    m_patternPos = 0;
}

void KeyingSequencer::startSignalStep()
{
    // KA (-.-.-) with its element gaps, then the letter gap and word gap that end a word.
    const int step = m_startSignalStep;
    if (step == 1)
        m_fist.beginCharacter(2, 3, Times);
    if (step <= 10) {
        const bool sounding = step % 2 == 1;
        if (sounding) {
            const bool dash = (step + 1) / 2 % 2 == 1; // steps 1, 5, 9 are dashes; 3, 7 dots
            keyFor(dash ? Fist::Kind::Dash : Fist::Kind::Dot, dash ? Times.dash : Times.dot);
            KeyDown();
        } else {
            keyFor(Fist::Kind::ElementGap, Times.elementGap);
            KeyUp();
        }
    } else if (step == 11) {
        keyFor(Fist::Kind::LetterGap, Times.letterGap);
    } else {
        keyFor(Fist::Kind::WordGap, Times.wordGap);
        m_sessionStart = m_timer.stamp();
        m_startSignalPending = false;
    }
    ++m_startSignalStep;
}

void KeyingSequencer::keyFor(Fist::Kind kind, int nominalMs)
{
    m_timer.setInterval(m_fist.duration(kind, nominalMs));
}

void KeyingSequencer::takePattern(const MorsePattern& pattern)
{
    m_currentPattern = pattern;
    if (!m_fist.active())
        return;
    const QByteArrayView symbols = pattern.view();
    m_fist.beginCharacter(int(symbols.count('.')), int(symbols.count('-')), Times);
}

void KeyingSequencer::ftmTimerTimer()
{
    tick();
    if (afterTick)
        afterTick();
}

void KeyingSequencer::tick()
{
    if (m_startSignalPending && m_startSignalStep >= 1 && m_startSignalStep <= 12) {
        startSignalStep();
        return;
    }
    if (!m_keyingEnabled)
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

    if (m_dotKeyed || m_dashKeyed) {
        keyFor(Fist::Kind::ElementGap, Times.elementGap);
        KeyUp();
        m_dotKeyed = false;
        m_dashKeyed = false;
        return;
    }

    ++m_patternPos;
    if (m_patternPos > m_currentPattern.length()) {
        m_charFinished = true;
        if (!m_textActive)
            return;
        if (!m_afterWordGap) {
            if (!m_noLetterGap)
                keyFor(Fist::Kind::LetterGap, Times.letterGap);
            m_charTaken = true;
            takePattern(m_table[m_currentChar]);
            m_patternPos = 0;
            return;
        }
        m_charTaken = true;
        takePattern(m_table[m_currentChar]);
        if (m_currentPattern.empty()) {
            // Nothing to key right after a word gap: the character counts as complete and costs one
            // letter gap, as it does between letters; the output stays closed until a sign follows.
            keyFor(Fist::Kind::LetterGap, Times.letterGap);
            m_patternPos = 0;
            return;
        }
        m_afterWordGap = false;
        m_audio.StartAudio(m_timer.stamp());
        m_patternPos = 1;
    }

    m_noLetterGap = false;
    actOnSymbol(m_currentPattern.at(m_patternPos));
}

void KeyingSequencer::actOnSymbol(char symbol)
{
    switch (symbol) {
    case ' ':
        keyFor(Fist::Kind::WordGap, Times.wordGap);
        m_audio.StopAudioNow(m_timer.stamp());
        m_afterWordGap = true;
        break;
    case '+':
        m_charFinished = false;
        keyFor(Fist::Kind::LetterGap, Times.letterGap);
        break;
    case '-':
        m_charFinished = false;
        keyFor(Fist::Kind::Dash, Times.dash);
        KeyDown();
        m_dashKeyed = true;
        break;
    case '.':
        m_charFinished = false;
        keyFor(Fist::Kind::Dot, Times.dot);
        KeyDown();
        m_dotKeyed = true;
        break;
    default:
        break; // not a keying symbol: the timer repeats its last interval
    }
}

} // namespace piltrane
