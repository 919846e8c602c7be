#include "core/onair/CallsignGenerator.h"

#include "core/material/RandomSource.h"
#include "core/onair/HeardPrefixTable.h"

namespace piltrane {

namespace {

// Relative chances of the suffix lengths 1 to 4 where a prefix uses them: a three-letter suffix is the
// most common, a single letter (a contest or special call) rare.
constexpr int SuffixLengthWeight[] = {1, 4, 8, 1};

} // namespace

CallsignGenerator::CallsignGenerator(RandomSource& random) : CallsignGenerator(random, HeardPrefixTable::builtIn()) {}

CallsignGenerator::CallsignGenerator(RandomSource& random, const HeardPrefixTable& prefixes)
    : m_random(random), m_prefixes(prefixes)
{}

Callsign CallsignGenerator::homeFrom(const HeardPrefix& prefix)
{
    Callsign call;
    call.prefix = &prefix;
    call.digit = prefix.digits.at(m_random.uniform(int(prefix.digits.size())));
    int total = 0;
    for (char c : prefix.suffixLengths)
        total += SuffixLengthWeight[(c - '1') & 3];
    int pick = m_random.uniform(total);
    int length = 3;
    for (char c : prefix.suffixLengths) {
        const int w = SuffixLengthWeight[(c - '1') & 3];
        if (pick < w) {
            length = c - '0';
            break;
        }
        pick -= w;
    }
    call.home = prefix.prefix + call.digit;
    for (int i = 0; i < length; ++i)
        call.home += char('A' + m_random.uniform(26));
    call.text = call.home;
    return call;
}

Callsign CallsignGenerator::drawHome()
{
    return homeFrom(m_prefixes.draw(m_random));
}

Callsign CallsignGenerator::drawHomeIn(const QByteArray& country)
{
    // Drawing until the country comes up keeps the weights of its prefixes; the limit only guards a country
    // the table does not hold.
    for (int i = 0; i < 10000; ++i) {
        const HeardPrefix& p = m_prefixes.draw(m_random);
        if (p.country == country)
            return homeFrom(p);
    }
    return drawHome();
}

Callsign CallsignGenerator::draw()
{
    Callsign call = drawHome();
    const int form = m_random.uniform(100);
    if (form < 8) {
        call.text += "/P";
    } else if (form < 11) {
        call.text += "/M";
    } else if (form < 13) {
        call.text += "/QRP";
    } else if (form < 15 && call.prefix->country == "United States") {
        // A station of the United States away from its own call area signs with the area it is in.
        char area = '0' + char(m_random.uniform(10));
        if (area == call.digit)
            area = area == '9' ? '0' : char(area + 1);
        call.text += '/';
        call.text += area;
    } else if (form < 19) {
        // Operating abroad: the visited country's prefix goes first. Where a prefix is only used with one
        // digit (HB9, TF3) the digit belongs to it.
        const HeardPrefix* visited = &m_prefixes.draw(m_random);
        for (int i = 0; i < 20 && visited->country == call.prefix->country; ++i)
            visited = &m_prefixes.draw(m_random);
        if (visited->country != call.prefix->country) {
            call.visitedPrefix = visited->prefix;
            if (visited->digits.size() == 1)
                call.visitedPrefix += visited->digits;
            call.text = call.visitedPrefix + '/' + call.home;
        }
    }
    return call;
}

} // namespace piltrane
