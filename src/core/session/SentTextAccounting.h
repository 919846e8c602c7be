#pragma once

#include "core/keying/Clock.h"
#include "core/session/EchoLine.h"
#include "core/session/SentTextLog.h"
#include "core/session/SpeedVariation.h"

#include <QByteArray>

#include <cstdint>
#include <optional>

namespace piltrane {

class CountWeights;

/// What the accounting reads from the rest of the program at a hand-over.
struct AccountingInputs
{
    std::uint8_t CurrentChar = 0; ///< the character the sequencer has just taken
    Nanos SessionStart{0};        ///< end of the start signal on the program clock, shifted past every pause
    int setSpeed = 0;             ///< spnBpm in letters per minute: the base of the speed variation
    int EffectiveSpeed = 0;       ///< the speed keyed now, letters per minute
    bool EnglishActive = false;
    bool SpeedInWpm = false;
};

/// The figures of the Info box after a character has been counted.
struct InfoFigures
{
    int CharCount = 0;              ///< lblZeichenZahl: weighted characters
    int GroupCount = 0;             ///< lblGruppenZahl: spaces
    int seconds = 0;                ///< lblZeit: elapsed seconds, rounded half up
    std::optional<int> actualSpeed; ///< lblBpmIst: letters (or words) per minute; none at 0 elapsed time

    bool operator==(const InfoFigures&) const = default;
};

/// What one AccountChar asks the window to do. Absent parts leave their displays as they are.
struct AccountingStep
{
    std::optional<InfoFigures> info;
    /// The varied speed: store it as EffectiveSpeed, run ShowTargetSpeed with it, set RecomputeTiming.
    std::optional<int> EffectiveSpeed;
    /// New text for pnlOutput (Windows-1252).
    std::optional<QByteArray> output;
};

/// Accounts every character a run has keyed, one hand-over after it was handed over: the counters and
/// the actual speed of the Info box, the speed variation at word gaps, the sent-text log and the echo.
///
/// A run's pipeline: generator -> CurrentChar -> sequencer keys it -> AccountChar at the next hand-over
/// (PreviousChar). Elapsed time is measured on the program's monotonic clock from SessionStart, so a run
/// across midnight keeps counting; the driver excludes a pause by shifting SessionStart on Continue.
/// Main thread only.
class SentTextAccounting
{
public:
    /// `clock` and `weights` must outlive the accounting; the weights follow the umlaut option.
    SentTextAccounting(const Clock& clock, const CountWeights& weights);

    /// Accounts PreviousChar, then remembers `in.CurrentChar` as the next one to account.
    AccountingStep AccountChar(const AccountingInputs& in);

    /// Start of a run: counters, PreviousChar and the echo line back to their empty state.
    void resetForRun();
    /// The moment a run's generator loop begins: no time has elapsed yet.
    void resetElapsed() { m_elapsed = Nanos{0}; }
    /// Abort: the character completed just before is not accounted.
    void setPreviousChar(std::uint8_t ch) { m_previousChar = ch; }

    /// The run goes on while Elapsed, as last refreshed by AccountChar, is below the duration.
    bool durationReached(int durationSeconds) const;

    /// ckbMitlesen: sets the echo mode and returns what pnlOutput shows at once.
    QByteArray selectEchoMode(EchoMode mode, bool EnglishActive);
    EchoMode echoMode() const { return m_echoMode; }

    SpeedVariation& speedVariation() { return m_variation; }
    const SpeedVariation& speedVariation() const { return m_variation; }
    SentTextLog& log() { return m_log; }
    const SentTextLog& log() const { return m_log; }
    const EchoLine& echoLine() const { return m_echoLine; }

    std::uint8_t PreviousChar() const { return m_previousChar; }
    int CharCount() const { return m_charCount; }
    int GroupCount() const { return m_groupCount; }
    /// Elapsed time of the run when it was last refreshed.
    Nanos Elapsed() const { return m_elapsed; }

    /// Whole seconds of `elapsed`, rounded half up.
    static int roundedSeconds(Nanos elapsed);
    /// Weighted characters per minute over `elapsed` (> 0), rounded half up; words per minute (five
    /// letters to the word) with `inWpm`.
    static int actualSpeed(int charCount, Nanos elapsed, bool inWpm);

private:
    const Clock& m_clock;
    const CountWeights& m_weights;
    SpeedVariation m_variation;
    SentTextLog m_log;
    EchoLine m_echoLine;
    EchoMode m_echoMode = EchoMode::PerWord;
    std::uint8_t m_previousChar = 0;
    int m_charCount = 0;
    int m_groupCount = 0;
    Nanos m_elapsed{0};
};

} // namespace piltrane
