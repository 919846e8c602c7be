/*
 * Builds whole ragchew contacts between two home stations and hands them out one over at a time.
 * newContact draws two different calls, a town and a name for each, two reports and a time of day
 * shared by the greetings. It then writes the overs in order: CQ, answer, the exchange of reports,
 * names and QTHs, station details, and the closings. nextUnit returns the stored overs one by one
 * and starts a new contact once they are used up. The phrases come in English or German according
 * to the language.
 */
#include "core/onair/QsoGenerator.h"

#include "core/material/RandomSource.h"
#include "core/onair/CountryVocabulary.h"
#include "core/onair/HeardPrefixTable.h"
#include "core/text/Cp1252.h"

#include <QString>

#include <array>

namespace piltrane {

namespace {

// The phrases are written here in UTF-8 and keyed as Windows-1252, as all text inside the program.
QByteArray bytes(const char* utf8)
{
    return Cp1252::fromUnicode(QString::fromUtf8(utf8)).bytes;
}

// Leaves out empty parts, such as an omitted "E E", so the result keeps single spaces between
// words.
QByteArray joined(const QList<QByteArray>& parts)
{
    QList<QByteArray> kept;
    for (const QByteArray& p : parts) {
        if (!p.isEmpty())
            kept.append(p);
    }
    return kept.join(' ');
}

QByteArray twice(const QByteArray& word)
{
    return word + ' ' + word;
}

// Towns in each call area of the United States (by its digit) and of Canada (by the digit after VE or VA): a
// station gives a QTH its call could come from.
constexpr std::array<const char*, 10> UsTownsByArea{
    "DENVER|MINNEAPOLIS|KANSAS CITY|OMAHA|DES MOINES",
    "BOSTON|HARTFORD|PROVIDENCE|BURLINGTON",
    "NEW YORK|BUFFALO|ALBANY|NEWARK",
    "PHILADELPHIA|PITTSBURGH|BALTIMORE|WILMINGTON",
    "ATLANTA|MIAMI|CHARLOTTE|NASHVILLE|RICHMOND",
    "DALLAS|HOUSTON|OKLAHOMA CITY|NEW ORLEANS|ALBUQUERQUE",
    "SAN DIEGO|LOS ANGELES|SAN FRANCISCO|SACRAMENTO",
    "SEATTLE|PHOENIX|PORTLAND|SALT LAKE CITY|BOISE",
    "DETROIT|CLEVELAND|COLUMBUS",
    "CHICAGO|MILWAUKEE|INDIANAPOLIS",
};
constexpr std::array<const char*, 10> CanadianTownsByArea{"",
                                                          "HALIFAX",
                                                          "MONTREAL|QUEBEC",
                                                          "TORONTO|OTTAWA",
                                                          "WINNIPEG",
                                                          "REGINA|SASKATOON",
                                                          "CALGARY|EDMONTON",
                                                          "VANCOUVER|VICTORIA",
                                                          "",
                                                          ""};

/// The towns of `call`'s call area, or none where the country's towns do not depend on it.
QList<QByteArray> townsOfCallArea(const Callsign& call)
{
    // The area is the call's digit character turned into its number; any character other than 0 to
    // 9 gives no area towns.
    const int area = call.digit - '0';
    if (area < 0 || area > 9)
        return {};
    const char* towns = nullptr;
    if (call.prefix->country == "United States")
        towns = UsTownsByArea[area];
    else if (call.prefix->country == "Canada")
        towns = CanadianTownsByArea[area];
    // Canada's empty entries (areas 0, 8 and 9) fall back, in the caller, to the country's own
    // town list.
    if (!towns || !*towns)
        return {};
    return QByteArray(towns).split('|');
}

struct Rig
{
    const char* name;
    bool qrp;
};

constexpr Rig Rigs[] = {
    {"IC7300", false}, {"IC7610", false}, {"IC705", true},      {"FT991", false}, {"FTDX10", false},
    {"FT710", false},  {"FT817", true},   {"K3", false},        {"K4", false},    {"KX2", true},
    {"TS590", false},  {"TS890", false},  {"FLEX 6600", false}, {"QCX", true},    {"HOMEBREW", false},
};

} // namespace

QsoGenerator::QsoGenerator(OnAirLanguage language, RandomSource& random)
    : m_language(language), m_random(random), m_calls(random)
{}

QByteArray QsoGenerator::nextUnit()
{
    // When every over of the current contact has been handed out, a new contact replaces the list
    // and m_next starts again at 0.
    if (m_next >= m_overs.size())
        newContact();
    return m_overs.at(m_next++);
}

QByteArray QsoGenerator::pick(std::initializer_list<const char*> choices)
{
    // Each entry is equally likely, so repeating an entry weights it.
    return bytes(choices.begin()[m_random.uniform(int(choices.size()))]);
}

bool QsoGenerator::chance(int percent)
{
    // The draw is an index below 100, so chance(45) holds for draws 0 to 44, which is 45 in 100.
    return m_random.uniform(100) < percent;
}

QByteArray QsoGenerator::report()
{
    // 599 is drawn three times in ten, 579 twice in ten, and each of the others once in ten.
    QByteArray rst = pick({"599", "599", "599", "589", "579", "579", "569", "559", "449", "339"});
    // The cut-number form: a nine is sent as N.
    if (chance(45))
        rst.replace('9', 'N');
    return rst;
}

QByteArray QsoGenerator::greeting()
{
    // Both stations greet for the same time of day, each in its own words.
    if (m_language == OnAirLanguage::German) {
        static constexpr const char* byTime[][2] = {{"GM", "GUTEN MORGEN"}, {"GT", "GUTEN TAG"}, {"GE", "GUTEN ABEND"}};
        // m_timeOfDay, fixed per contact in newContact, chooses the row, so both stations greet
        // for the same time of day; the random column chooses between a short and a long form.
        return bytes(byTime[m_timeOfDay][m_random.uniform(2)]);
    }
    static constexpr const char* byTime[][2] = {{"GM", "GM"}, {"GA", "GD"}, {"GE", "GE"}};
    return bytes(byTime[m_timeOfDay][m_random.uniform(2)]);
}

QByteArray QsoGenerator::introduction(const QByteArray& rst, const QByteArray& name, const QByteArray& qth)
{
    const bool de = m_language == OnAirLanguage::German;
    const QByteArray reportPart =
        (de ? pick({"UR RST", "RST", "DEIN RST", "RST IST"}) : pick({"UR RST", "RST", "UR", "UR RST IS"})) + ' ' +
        (chance(80) ? twice(rst) : rst);
    const QByteArray namePart =
        (de ? pick({"MEIN NAME IST", "NAME HIER", "OP", "NAME IST"}) : pick({"NAME HR", "NAME IS", "OP", "NAME"})) +
        ' ' + (chance(85) ? twice(name) : name);
    const QByteArray qthPart =
        (de ? pick({"MEIN QTH IST", "QTH", "QTH HIER", "QTH IST"}) : pick({"QTH", "QTH IS", "QTH NR", "QTH HR"})) +
        ' ' + (chance(75) ? twice(qth) : qth);
    // The "=" break sign separates the report, the name and the QTH.
    return reportPart + " = " + namePart + " = " + qthPart;
}

QList<QByteArray> QsoGenerator::stationDetails()
{
    const bool de = m_language == OnAirLanguage::German;
    const Rig& rig = Rigs[m_random.uniform(int(std::size(Rigs)))];
    // Power follows the rig: QRP rigs draw 5 or 10 watts, and the others 50 to 500 watts, with 100
    // three times in seven.
    const QByteArray power = rig.qrp ? pick({"5", "5", "10"}) : pick({"100", "100", "100", "50", "200", "400", "500"});
    const QByteArray rigName = bytes(rig.name);
    QByteArray rigPart;
    switch (m_random.uniform(3)) {
    case 0:
        rigPart =
            de ? "MEIN RIG IST " + rigName + " MIT " + power + " WATT" : "RIG HR " + rigName + " PWR " + power + 'W';
        break;
    case 1:
        rigPart = de ? "RIG HIER " + rigName + ' ' + power + 'W' : "RIG IS " + rigName + " ES PWR " + power + " W";
        break;
    default:
        rigPart = de ? "TRX " + rigName + " PWR " + power + 'W' : "TX " + rigName + ' ' + power + 'W';
        break;
    }
    // The rig always comes first; the antenna, the weather, the age and QSL details follow only by
    // chance.
    QList<QByteArray> details{rigPart};
    QList<QByteArray> optional;
    if (chance(85)) {
        const QByteArray antenna = de ? pick({"DIPOL", "GROUNDPLANE", "3 EL YAGI", "VERTIKAL", "W3DZZ", "FD4",
                                              "DELTA LOOP", "LANGDRAHT", "MAGNETIC LOOP", "INV V"})
                                      : pick({"DIPOLE", "INV V", "3 EL YAGI", "VERTICAL", "EFHW", "G5RV", "LOOP",
                                              "WINDOM", "HEXBEAM", "LONG WIRE", "DELTA LOOP", "GP"});
        optional.append((de ? pick({"ANT IST", "ANT", "ANTENNE"}) : pick({"ANT", "ANT IS", "ANT HR"})) + ' ' + antenna);
    }
    if (chance(60)) {
        // A temperature from 1 to 30 degrees.
        const QByteArray temperature = QByteArray::number(1 + m_random.uniform(30));
        const QByteArray weather = de ? pick({"SONNIG", "BEWÖLKT", "REGEN", "SCHNEE", "NEBEL", "WINDIG", "HEITER"})
                                      : pick({"SUNNY", "CLOUDY", "RAIN", "SNOW", "FOG", "WINDY", "CLEAR"});
        switch (m_random.uniform(3)) {
        case 0:
            optional.append(de ? "WX HIER " + weather + " BEI " + temperature + " GRAD"
                               : "WX " + weather + " TEMP " + temperature + 'C');
            break;
        case 1:
            optional.append(de ? "WX " + weather + ' ' + temperature + 'C'
                               : "WX HR " + weather + " ES " + temperature + " C");
            break;
        default:
            optional.append((de ? QByteArray("WETTER ") : QByteArray("WX IS ")) + weather);
            break;
        }
    }
    if (chance(15))
        optional.append((de ? QByteArray("ALTER ") : pick({"AGE ", "AGE HR "})) +
                        QByteArray::number(18 + m_random.uniform(65)));
    if (chance(40))
        optional.append(de ? pick({"QSL VIA BÜRO", "QSL OK VIA BÜRO", "QSL VIA LOTW"})
                           : pick({"QSL VIA BURO", "QSL OK VIA BURO", "PSE QSL VIA LOTW", "QSL VIA EQSL"}));
    // The optional details in any order: operators tell them as they come to mind.
    while (!optional.isEmpty())
        details.append(optional.takeAt(m_random.uniform(int(optional.size()))));
    return details;
}

QByteArray QsoGenerator::closing(const QByteArray& otherName)
{
    const bool de = m_language == OnAirLanguage::German;
    QByteArray thanks;
    switch (m_random.uniform(3)) {
    case 0:
        // Only the first and third forms name the other operator.
        thanks = bytes(de ? "VIELEN DANK FÜR DAS QSO " : "TNX FER FB QSO ") + otherName;
        break;
    case 1:
        thanks = bytes(de ? "DANKE FÜR DAS NETTE QSO ES AWDH" : "TNX FER NICE QSO ES HPE CUAGN");
        break;
    default:
        thanks =
            bytes(de ? "TNX FÜR QSO " : "MNI TNX FER QSO ") + otherName + (de ? " ES HPE CUAGN" : " ES HPE CU AGN");
        break;
    }
    const QByteArray regards = de ? pick({"VY 73 ES 55", "73 ES AWDH", "VY 73", "73 ES GD DX"})
                                  : pick({"73 ES GD DX", "VY 73", "BEST 73", "73 ES GL", "73 CUL"});
    return thanks + " = " + regards;
}

void QsoGenerator::newContact()
{
    const bool de = m_language == OnAirLanguage::German;
    auto station = [&] {
        if (!de)
            return m_calls.drawHome();
        // In German contacts 8 stations in 10 are in Germany, 1 in Austria and 1 in Switzerland.
        const int where = m_random.uniform(10);
        return m_calls.drawHomeIn(where < 8 ? "Germany" : where < 9 ? "Austria" : "Switzerland");
    };
    const Callsign a = station();
    Callsign b = station();
    // The second call is drawn again until it differs from the first.
    while (b.home == a.home)
        b = station();
    auto townAndName = [&](const Callsign& call, QByteArray& qth, QByteArray& name) {
        const CountryWords* words = CountryVocabulary::builtIn().find(call.prefix->country);
        // A country missing from the vocabulary gets the placeholder words QTH and OP.
        if (!words) {
            qth = "QTH";
            name = "OP";
            return;
        }
        const QList<QByteArray> areaTowns = townsOfCallArea(call);
        // Stations of the United States and Canada give a town of their call area; others give one
        // from their country's list in the contact's language.
        const QList<QByteArray>& towns = areaTowns.isEmpty() ? words->towns(m_language) : areaTowns;
        qth = towns.at(m_random.uniform(int(towns.size())));
        name = words->names.at(m_random.uniform(int(words->names.size())));
    };
    m_facts = {};
    // The time of day is drawn before any greeting is built, so every greeting of this contact
    // uses it.
    m_timeOfDay = m_random.uniform(3);
    m_facts.callA = a.home;
    m_facts.callB = b.home;
    townAndName(a, m_facts.qthA, m_facts.nameA);
    townAndName(b, m_facts.qthB, m_facts.nameB);
    // B's name is drawn again, with a new town, until it differs from A's, so the two operators
    // can be told apart.
    while (m_facts.nameB == m_facts.nameA)
        townAndName(b, m_facts.qthB, m_facts.nameB);
    // reportToB is the report A gives B, and it is sent in A's first full over; reportToA is sent
    // in B's reply.
    m_facts.reportToB = report();
    m_facts.reportToA = report();
    const QByteArray& A = m_facts.callA;
    const QByteArray& B = m_facts.callB;
    const QByteArray aDeB = A + " DE " + B;
    const QByteArray bDeA = B + " DE " + A;

    m_overs.clear();
    m_next = 0;
    // Three forms of the CQ call, each with the same chance.
    switch (m_random.uniform(3)) {
    case 0:
        m_overs.append("CQ CQ CQ DE " + A + ' ' + twice(A) + " K");
        break;
    case 1:
        m_overs.append("CQ CQ DE " + twice(A) + " K");
        break;
    default:
        m_overs.append("CQ CQ CQ DE " + twice(A) + " PSE K");
        break;
    }
    // Now and then the answer is not copied at once.
    if (chance(10))
        m_overs.append("QRZ? DE " + A + " K");
    // B answers, giving his call twice 60 in 100 times.
    m_overs.append(A + " DE " + (chance(60) ? twice(B) : B) + ' ' + pick({"K", "AR"}));

    const QByteArray thanks =
        de ? greeting() + ' ' +
                 pick({"LIEBER OM ES DANKE FÜR DEN ANRUF", "OM UND DANKE FÜR ANRUF", "ES TNX FÜR DEN ANRUF"})
           : greeting() + ' ' +
                 pick({"OM ES TNX FER CALL", "DR OM TNX FER UR CALL", "ES TNX FER CALL", "OM TNX FER CALL"});
    const QByteArray overToB = pick({"HW?", "HW CPY?", "OK?"});
    // A's first over gives B his report together with A's name and QTH.
    m_overs.append(joined({bDeA, "=", thanks, "=", introduction(m_facts.reportToB, m_facts.nameA, m_facts.qthA), "=",
                           overToB, bDeA, "KN"}));

    const QByteArray acknowledge =
        de ? pick({"R R", "R", "FB"}) + ' ' + greeting() + ' ' + m_facts.nameA + ' ' +
                 pick({"ES DANKE FÜR DEN BERICHT", "VIELEN DANK FÜR DEN RAPPORT", "TNX FÜR RPT"})
           : pick({"R R", "R", "FB"}) + ' ' + greeting() + ' ' + m_facts.nameA + ' ' +
                 pick({"ES TNX FER RPT", "TNX FER FB RPT", "TNX FER THE RPT"});
    // In 35 of 100 contacts B tells his station details in his first over; otherwise he tells them
    // in his last over.
    const bool bDetailsEarly = chance(35);
    QList<QByteArray> overB{aDeB, "=", acknowledge, "=", introduction(m_facts.reportToA, m_facts.nameB, m_facts.qthB)};
    if (bDetailsEarly) {
        for (const QByteArray& d : stationDetails())
            overB << "=" << d;
    }
    overB << "=" << pick({"HW?", "HW CPY?", "OK?"}) << aDeB << "KN";
    m_overs.append(joined(overB));

    QList<QByteArray> overA{bDeA, "=", pick({"R FB", "R R FB", "FB"}) + ' ' + m_facts.nameB};
    for (const QByteArray& d : stationDetails())
        overA << "=" << d;
    // A may close in his own details over only when B has already given his details, so both
    // stations have described their stations before the contact ends; B then closes with a short
    // reply.
    const bool aClosesFirst = bDetailsEarly && chance(50);
    if (aClosesFirst) {
        overA << "=" << closing(m_facts.nameB) << bDeA << "SK";
        m_overs.append(joined(overA));
        m_overs.append(joined({aDeB, "=", "R", closing(m_facts.nameA), aDeB, "SK", chance(50) ? "E E" : ""}));
        return;
    }
    overA << "=" << pick({"HW?", "HW CPY?"}) << bDeA << "KN";
    m_overs.append(joined(overA));

    QList<QByteArray> lastB{aDeB, "=", pick({"R FB", "R R", "FB"}) + ' ' + m_facts.nameA};
    // B's details come here when he did not give them in his first over.
    if (!bDetailsEarly) {
        for (const QByteArray& d : stationDetails())
            lastB << "=" << d;
    }
    lastB << "=" << closing(m_facts.nameA) << aDeB << "SK";
    m_overs.append(joined(lastB));
    // A's last over ends the contact, sometimes followed by the two dits of "E E".
    m_overs.append(
        joined({bDeA, "=", de ? bytes("R TNX FÜR QSO") + ' ' + m_facts.nameB : "R TNX FER QSO " + m_facts.nameB, "=",
                de ? pick({"73 ES AWDH", "VY 73 ES 55"}) : pick({"73 ES GL", "VY 73 ES GD DX", "73 CUL"}), bDeA, "SK",
                chance(50) ? "E E" : ""}));
}

} // namespace piltrane
