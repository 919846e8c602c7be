#pragma once

#include "core/keying/ElementTiming.h"
#include "core/keying/Fist.h"
#include "core/keying/MorseTable.h"
#include "core/keying/Clock.h"

#include <cstdint>
#include <functional>

namespace piltrane {

class AudioOutput;
class KeyingTimer;

/// Told when the key is pressed and released (the key picture listens).
class KeyObserver
{
public:
    virtual ~KeyObserver() = default;
    virtual void keyPressed() = 0;
    virtual void keyReleased() = 0;
};

/// Turns characters into key-down and key-up intervals, one step per timer tick.
///
/// States (one tick moves along one arrow; each tick sets the timer to the length of what it starts):
///
///     start signal: 12 table steps -.-.- , letter gap, word gap  (StartSignalPending)
///         |
///         v
///     character complete --(TextActive)--> take CurrentChar --> symbol: dot/dash sounding
///         ^        |                                                |
///         |        +--(not TextActive)--> idle                      v
///         +------------------------------------------------ element gap
///     symbol ' ': word gap, audio closed (AfterWordGap); the tick that ends it takes the next character
///     and starts its first element at once.
///
/// Characters arrive through the one-character mailbox `CurrentChar`; the sequencer sets `CharTaken`
/// when it copies a pattern and `CharFinished` when a pattern is keyed completely. The feeder (a practice
/// run, a preview, the render tool) reads this hand-over state and changes it only through the few calls
/// below, right after a tick (or before the first). Main thread only.
class KeyingSequencer
{
public:
    KeyingSequencer(const MorseTable& table, KeyingTimer& timer, AudioOutput& audio);

    // ---- the hand-over state, as the feeder sees it ----
    /// The character handed over last: the one taken next.
    std::uint8_t CurrentChar() const { return m_currentChar; }
    /// The sequencer has taken CurrentChar; the feeder hands over the next one.
    bool CharTaken() const { return m_charTaken; }
    /// No character is half keyed.
    bool CharFinished() const { return m_charFinished; }
    /// The sequencer takes characters; without, it idles when a character is complete.
    bool TextActive() const { return m_textActive; }
    /// Ticks key; without, only the start signal goes on.
    bool KeyingEnabled() const { return m_keyingEnabled; }
    bool StartSignalPending() const { return m_startSignalPending; }
    /// A dot or dash sounds (its element gap follows at the next tick).
    bool DotKeyed() const { return m_dotKeyed; }
    bool DashKeyed() const { return m_dashKeyed; }
    const MorsePattern& CurrentPattern() const { return m_currentPattern; }
    int PatternPos() const { return m_patternPos; }
    bool AfterWordGap() const { return m_afterWordGap; }
    bool NoLetterGap() const { return m_noLetterGap; }
    /// Time stamp of the end of the start signal (moved on by a pause, so paused time does not count).
    Nanos SessionStart() const { return m_sessionStart; }

    // ---- the feeder's calls ----
    /// The feeder's half of a hand-over: `c` is taken next.
    void handOver(std::uint8_t c);
    /// The taking is noticed without a new character (the slot keeps the last one).
    void clearCharTaken() { m_charTaken = false; }
    /// Text is taken from now on; the first hand-over is due at once.
    void beginText();
    /// No more text: the sequencer idles, nothing half keyed.
    void endText();
    /// Nothing of the character being keyed or handed over is keyed any more.
    void dropCharacter();
    void setKeyingEnabled(bool enabled) { m_keyingEnabled = enabled; }
    void setSessionStart(Nanos start) { m_sessionStart = start; }
    /// A refused run: no start signal after all.
    void cancelStartSignal() { m_startSignalPending = false; }

    // Timing state.
    int EffectiveSpeed = 0;
    ElementTimes Times;
    bool RecomputeTiming = false;
    bool ReloadTone = true;

    /// Runs at a tick with RecomputeTiming set; by default recomputes Times from EffectiveSpeed and
    /// `rhythm`. The main window replaces it with its control-reading version.
    std::function<void()> recomputeTiming;
    /// The rhythm used by the default recomputation.
    RhythmInputs rhythm;
    /// The tone field's value, read at a tick with ReloadTone set.
    std::function<int()> toneSource;
    /// Runs after every tick: `TextKeyer` feeds from it, tests watch the keying from it. (The engine feeds from
    /// the timer's handler, right after the tick and this hook.)
    std::function<void()> afterTick;
    void setObserver(KeyObserver* observer) { m_observer = observer; }

    /// From the next element on, the keying follows a hand's `fist` instead of exact Times (inactive settings key
    /// exactly). The timer itself carries the hand's durations, so whatever renders the keying follows them.
    void setFist(const FistSettings& fist) { m_fist.setSettings(fist); }
    const Fist& fist() const { return m_fist; }

    /// Computes Times now from EffectiveSpeed and `rhythm` (and keeps a 0 speed as 60).
    void computeElementTimes();

    /// Key down: the key picture pressed, the tone sounding.
    void KeyDown();
    /// Key up: the key picture at rest, the tone silent.
    void KeyUp();

    /// One tick of the timer.
    void ftmTimerTimer();

    /// Resets the keying state for a new run that begins with the start signal.
    void resetForRun();
    /// Resets the keying state for keying that begins at once, without a start signal (a preview).
    void resetWithoutStartSignal();

private:
    void tick();
    void startSignalStep();
    void actOnSymbol(char symbol);
    /// Sets the timer to the duration of `kind`, whose nominal length is `nominalMs`, as the fist keys it.
    void keyFor(Fist::Kind kind, int nominalMs);
    void takePattern(const MorsePattern& pattern);

    const MorseTable& m_table;
    KeyingTimer& m_timer;
    AudioOutput& m_audio;
    KeyObserver* m_observer = nullptr;

    bool m_keyingEnabled = false;
    bool m_startSignalPending = false;
    int m_startSignalStep = 13;
    bool m_dotKeyed = false;
    bool m_dashKeyed = false;
    MorsePattern m_currentPattern;
    int m_patternPos = 0;
    std::uint8_t m_currentChar = 0;
    bool m_textActive = false;
    bool m_charTaken = false;
    bool m_charFinished = true;
    bool m_afterWordGap = false;
    bool m_noLetterGap = false;
    Nanos m_sessionStart{0};
    Fist m_fist;
};

} // namespace piltrane
