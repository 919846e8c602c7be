#pragma once

#include "core/onair/OnAirGenerator.h"

#include <QByteArray>

namespace piltrane {

class HeardPrefixTable;
class RandomSource;
struct HeardPrefix;

/// A callsign as it is sent, with the parts it was made of.
struct Callsign
{
    QByteArray home;          ///< prefix, digit and suffix: DL1ABC
    QByteArray text;          ///< as sent, with a portable form: DL1ABC/P, OE/DL1ABC, W1AW/4
    QByteArray visitedPrefix; ///< the prefix before a slash, when there is one
    const HeardPrefix* prefix = nullptr;
    char digit = '0';
};

/// Realistic amateur-radio callsigns: a prefix drawn by how often it is heard, a call-area digit and a
/// suffix of a length in use there; now and then a portable form (/P, /M, /QRP, a call area /4, or the
/// prefix of a visited country before the call). One callsign a unit.
class CallsignGenerator : public OnAirGenerator
{
public:
    explicit CallsignGenerator(RandomSource& random);
    CallsignGenerator(RandomSource& random, const HeardPrefixTable& prefixes);

    /// A plain home call.
    Callsign drawHome();
    /// A home call of `country` (as the ITU table names it); any country when none of its prefixes is known.
    Callsign drawHomeIn(const QByteArray& country);
    /// A call, sometimes in a portable form.
    Callsign draw();
    QByteArray nextUnit() override { return draw().text; }

private:
    Callsign homeFrom(const HeardPrefix& prefix);

    RandomSource& m_random;
    const HeardPrefixTable& m_prefixes;
};

} // namespace piltrane
