#include "core/onair/ContestGenerator.h"

#include "core/material/RandomSource.h"
#include "core/onair/HeardPrefixTable.h"

#include <array>

namespace piltrane {

namespace {

// The states of each call area of the United States (by its digit), and the Canadian provinces by the
// digit after VE or VA.
constexpr std::array<const char*, 10> StatesByArea{
    "CO IA KS MN MO NE ND SD",
    "CT MA ME NH RI VT",
    "NJ NY",
    "DE MD PA",
    "AL FL GA KY NC SC TN VA",
    "AR LA MS NM OK TX",
    "CA",
    "AZ ID MT NV OR UT WA WY",
    "MI OH WV",
    "IL IN WI",
};
constexpr std::array<const char*, 10> ProvincesByArea{"", "NS", "QC", "ON", "MB", "SK", "AB", "BC", "", ""};

bool isNorthAmerican(const Callsign& call)
{
    return call.prefix->country == "United States" || call.prefix->country == "Canada";
}

} // namespace

ContestGenerator::ContestGenerator(OnAirLanguage language, RandomSource& random)
    : m_language(language), m_random(random), m_calls(random), m_serial(1 + random.uniform(300))
{}

int ContestGenerator::cqZone(const Callsign& call)
{
    if (call.prefix->cqZone != 0)
        return call.prefix->cqZone;
    // Where the call area decides, the zone most of its area lies in.
    if (call.prefix->country == "Canada") {
        switch (call.digit) {
        case '1':
        case '2':
            return 5;
        case '7':
            return 3;
        default:
            return 4;
        }
    }
    switch (call.digit) {
    case '6':
    case '7':
        return 3;
    case '5':
    case '8':
    case '9':
    case '0':
        return 4;
    default:
        return 5;
    }
}

QByteArray ContestGenerator::stateOrProvince(const Callsign& call, int pick)
{
    const int area = call.digit - '0';
    if (area < 0 || area > 9)
        return {};
    const char* list = nullptr;
    if (call.prefix->country == "United States")
        list = StatesByArea[area];
    else if (call.prefix->country == "Canada")
        list = ProvincesByArea[area];
    if (!list || !*list)
        return {};
    const QList<QByteArray> codes = QByteArray(list).split(' ');
    return codes.at(pick % codes.size());
}

QByteArray ContestGenerator::pick(std::initializer_list<const char*> choices)
{
    return QByteArray(choices.begin()[m_random.uniform(int(choices.size()))]);
}

bool ContestGenerator::chance(int percent)
{
    return m_random.uniform(100) < percent;
}

QByteArray ContestGenerator::cut(QByteArray digits)
{
    if (chance(45))
        digits.replace('0', 'T').replace('9', 'N');
    return digits;
}

QByteArray ContestGenerator::serial(int number)
{
    QByteArray text = QByteArray::number(number);
    // Many loggers send the first serials with leading zeros: 001, 042.
    if (number < 100 && chance(60))
        text = text.rightJustified(3, '0');
    return cut(text);
}

QByteArray ContestGenerator::report()
{
    return chance(88) ? QByteArray("5NN") : QByteArray("599");
}

QByteArray ContestGenerator::exchangeOf(const Callsign& call, bool running)
{
    const int number = running ? m_serial++ : 1 + m_random.uniform(1500);
    switch (m_facts.rules) {
    case ContestRules::CqWw: {
        const int zone = cqZone(call);
        QByteArray text = QByteArray::number(zone);
        if (zone < 10 && chance(30))
            text.prepend('0');
        return cut(text);
    }
    case ContestRules::Wpx:
        return serial(number);
    case ContestRules::ArrlDx:
        if (isNorthAmerican(call))
            return stateOrProvince(call, m_random.uniform(8));
        return cut(pick({"100", "100", "KW", "KW", "500", "400", "200", "50"}));
    case ContestRules::Wag:
        if (call.prefix->country == "Germany") {
            // A DOK: the letter of the district and the number of the local club.
            const QByteArray letters = "ABCDEFGHIKLMNOPRSTUVWXYZ";
            return letters.at(m_random.uniform(int(letters.size()))) +
                   QByteArray::number(1 + m_random.uniform(60)).rightJustified(2, '0');
        }
        return serial(number);
    }
    return {};
}

QByteArray ContestGenerator::nextUnit()
{
    m_facts = {};
    const int rules = m_random.uniform(3);
    if (m_language == OnAirLanguage::German)
        m_facts.rules = rules == 0 ? ContestRules::Wag : rules == 1 ? ContestRules::CqWw : ContestRules::Wpx;
    else
        m_facts.rules = rules == 0 ? ContestRules::ArrlDx : rules == 1 ? ContestRules::CqWw : ContestRules::Wpx;

    Callsign runner = m_calls.drawHome();
    Callsign caller = m_calls.drawHome();
    if (m_facts.rules == ContestRules::ArrlDx) {
        // Only contacts between North America and the rest of the world count.
        while (isNorthAmerican(runner) == isNorthAmerican(caller))
            caller = m_calls.drawHome();
    } else if (m_facts.rules == ContestRules::Wag) {
        // Everyone works German stations; they work everyone.
        if (runner.prefix->country != "Germany" && caller.prefix->country != "Germany")
            runner = m_calls.drawHomeIn("Germany");
    }
    while (caller.home == runner.home)
        caller = m_calls.drawHome();
    // Callers in contests sign portable now and then; the runner uses its plain call.
    if (chance(6))
        caller.text += "/P";
    m_facts.runner = runner;
    m_facts.caller = caller;
    m_facts.runnerExchange = exchangeOf(runner, true);
    m_facts.callerExchange = exchangeOf(caller, false);

    const QByteArray& R = runner.text;
    const QByteArray& C = caller.text;
    QList<QByteArray> parts;
    if (chance(50)) {
        switch (m_random.uniform(4)) {
        case 0:
            parts << "CQ TEST " + R + ' ' + R;
            break;
        case 1:
            parts << "CQ " + R + " TEST";
            break;
        case 2:
            parts << "TEST " + R;
            break;
        default:
            parts << "CQ " + R + ' ' + R + " TEST";
            break;
        }
    }
    parts << (chance(20) ? C + ' ' + C : C);
    parts << C + ' ' + report() + ' ' + m_facts.runnerExchange;
    parts << pick({"TU ", "R ", "", "TU "}) + report() + ' ' + m_facts.callerExchange;
    QByteArray thanks = pick({"TU", "TU", "TNX"});
    if (chance(70))
        thanks += ' ' + R;
    parts << thanks;
    return parts.join(' ').trimmed();
}

} // namespace piltrane
