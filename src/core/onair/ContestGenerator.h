#pragma once

#include "core/onair/CallsignGenerator.h"
#include "core/onair/OnAirGenerator.h"

#include <QByteArray>

namespace piltrane {

class RandomSource;

/// The contests whose exchanges the generator sends.
enum class ContestRules
{
    CqWw,   ///< 5NN and the CQ zone
    Wpx,    ///< 5NN and a serial number
    ArrlDx, ///< stations of the United States and Canada send their state or province, the others their power
    Wag,    ///< German stations send their DOK (district letter and number), the others a serial number
};

/// One contest contact as heard at the running station.
struct ContestFacts
{
    ContestRules rules = ContestRules::CqWw;
    Callsign runner;
    Callsign caller;
    QByteArray runnerExchange; ///< as sent, after the report: 14, TT7, MA, KW, B36
    QByteArray callerExchange;
};

/// CQ calls and contacts of CW contests: the caller's call, 5NN (now and then 599) and the exchange, with
/// cut numbers (T for 0, N for 9) as fast operators send them, then TU. English texts hold CQ WW, WPX and
/// ARRL DX contacts; German ones the Worked All Germany contest with DOKs beside CQ WW and WPX. One contact a
/// unit.
class ContestGenerator : public OnAirGenerator
{
public:
    ContestGenerator(OnAirLanguage language, RandomSource& random);

    QByteArray nextUnit() override;
    /// The facts of the last unit's contact.
    const ContestFacts& facts() const { return m_facts; }

    /// The CQ zone of a home call's area; in the United States and Canada the zone most of its call area lies in.
    static int cqZone(const Callsign& call);
    /// The state or province a station of the United States or Canada sends; empty for any other.
    static QByteArray stateOrProvince(const Callsign& call, int pick);

private:
    QByteArray cut(QByteArray digits);
    QByteArray serial(int number);
    QByteArray exchangeOf(const Callsign& call, bool running);
    QByteArray report();
    QByteArray pick(std::initializer_list<const char*> choices);
    bool chance(int percent);

    OnAirLanguage m_language;
    RandomSource& m_random;
    CallsignGenerator m_calls;
    ContestFacts m_facts;
    int m_serial;
};

} // namespace piltrane
