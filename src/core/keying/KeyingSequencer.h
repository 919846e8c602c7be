#pragma once

#include "core/keying/ElementTiming.h"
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
/// run, a preview, the render tool) writes these public fields directly, as the handshake requires.
/// Main thread only.
class KeyingSequencer
{
public:
    KeyingSequencer(const MorseTable& table, KeyingTimer& timer, AudioOutput& audio);

    // Hand-over state shared with the feeders.
    bool KeyingEnabled = false;
    bool StartSignalPending = false;
    int StartSignalStep = 13;
    bool DotKeyed = false;
    bool DashKeyed = false;
    MorsePattern CurrentPattern;
    int PatternPos = 0;
    std::uint8_t CurrentChar = 0;
    bool TextActive = false;
    bool CharTaken = false;
    bool CharFinished = true;
    bool AfterWordGap = false;
    bool NoLetterGap = false;
    /// Time stamp of the end of the start signal.
    Nanos SessionStart{0};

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
    /// Runs after every tick (the feeder's hook where no event loop waits for the flags).
    std::function<void()> afterTick;
    void setObserver(KeyObserver* observer) { m_observer = observer; }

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

private:
    void tick();
    void startSignalStep();
    void actOnSymbol(char symbol);

    const MorseTable& m_table;
    KeyingTimer& m_timer;
    AudioOutput& m_audio;
    KeyObserver* m_observer = nullptr;
};

} // namespace piltrane
