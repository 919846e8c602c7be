#pragma once

#include "core/keying/ElementTiming.h"
#include "core/practice/BandConditionValues.h"

#include <cstdint>

namespace piltrane {

/// How a hand on a straight key or a bug differs from a machine. All off by default.
struct FistSettings
{
    int deviationPct = 0;     ///< spread (standard deviation) of every element and gap, in % of its length
    int dashRatioTenths = 30; ///< the sender's dash over dot, in tenths; 30 keys the rhythm's own dash
    int letterGapPct = 100;   ///< the sender's letter gaps, in % of the set ones
    std::uint64_t seed = 1;   ///< the same seed gives the same timing

    bool active() const { return deviationPct > 0 || dashRatioTenths != 30 || letterGapPct != 100; }
    bool operator==(const FistSettings&) const = default;
};

/// The hand the band conditions ask for: off unless they are on with the fist switched on.
FistSettings fistSettings(const BandConditionValues& band, std::uint64_t seed);

/// The smallest share of its nominal length that `settings` can key a dot or an element gap with (1 when off).
double shortestFistShare(const FistSettings& settings);

/// Turns the sequencer's nominal durations into a hand's: each element and gap deviates at random, dashes keep
/// the sender's ratio to dots, letter gaps follow the sender's habit. The nominal speed stays the average speed:
/// a character's dots and dashes together last as long as nominal whatever the ratio, and what the gaps and the
/// letter-gap habit have added or taken so far is given back a little at each element gap and mostly at the word
/// gaps. Durations come out in whole milliseconds with the rounding carried on, so no rounding adds up either.
///
/// Inactive settings return every duration unchanged. Main thread only (the sequencer's).
class Fist
{
public:
    enum class Kind
    {
        Dot,
        Dash,
        ElementGap,
        LetterGap,
        WordGap,
    };

    void setSettings(const FistSettings& settings);
    const FistSettings& settings() const { return m_settings; }
    bool active() const { return m_active; }

    /// A new character of `dots` dots and `dashes` dashes begins with `times` in force.
    void beginCharacter(int dots, int dashes, const ElementTimes& times);
    /// The duration, in ms, to key for an element or gap whose nominal duration is `nominalMs`.
    int duration(Kind kind, int nominalMs);

    /// Milliseconds the keying is behind nominal so far (ahead when negative).
    double drift() const { return m_drift; }

private:
    double normal();
    std::uint64_t next();

    FistSettings m_settings;
    bool m_active = false;
    std::uint64_t m_state = 0;
    double m_markScale = 1;  ///< the character's dots and dashes to keep its length at the sender's ratio
    double m_dashFactor = 1; ///< the sender's dash over the rhythm's
    double m_drift = 0;      ///< keyed minus nominal so far, in ms (exact, before rounding)
    double m_carry = 0;      ///< rounding not yet keyed, in ms
};

} // namespace piltrane
