/*
 * Converts between Windows-1252 bytes and Unicode. Bytes below 0x80 and from 0xA0 keep their
 * value; only 0x80..0x9F go through the High table, in both directions.
 */
#include "core/text/Cp1252.h"

#include <QList>

#include <array>

namespace piltrane::Cp1252 {

namespace {

// Unicode code points of 0x80..0x9F; the undefined codes keep their own value.
constexpr std::array<char16_t, 32> High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

int encode(uint cp)
{
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF))
        return int(cp);
    // A linear search of the 32 entries, where an entry's index gives the byte, so the table's
    // order is the encoding.
    for (int i = 0; i < int(High.size()); ++i)
        if (High[i] == cp)
            return 0x80 + i;
    return -1;
}

} // namespace

QString toUnicode(const QByteArray& bytes)
{
    QString out;
    out.reserve(bytes.size());
    for (char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        out.append(b >= 0x80 && b < 0xA0 ? QChar(High[b - 0x80]) : QChar(b));
    }
    return out;
}

Encoded fromUnicode(const QString& text)
{
    Encoded result;
    result.bytes.reserve(text.size());
    // toUcs4 joins surrogate pairs, so a character beyond U+FFFF is one code point and is counted
    // once when dropped.
    for (const uint cp : text.toUcs4()) {
        const int code = encode(cp);
        if (code < 0)
            ++result.dropped;
        else
            result.bytes.append(char(code));
    }
    return result;
}

} // namespace piltrane::Cp1252
