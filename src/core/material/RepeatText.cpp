#include "core/material/RepeatText.h"

#include "core/material/RandomSource.h"

#include <algorithm>
#include <array>

namespace piltrane {

namespace {

struct Notation
{
    char letters[3];
    char character;
};

constexpr std::array<Notation, 6> Notations{{
    {"AR", '+'},
    {"AS", '&'},
    {"KA", '>'},
    {"CT", '>'},
    {"SK", '*'},
    {"VE", '%'},
}};

// "[XY]" back into its one character, scanning from the left; any other "[" stays as it is.
QByteArray withProsignCharacters(const QByteArray& text)
{
    QByteArray out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == '[' && i + 3 < text.size() && text[i + 3] == ']') {
            const Notation* found = nullptr;
            for (const Notation& n : Notations) {
                if (text[i + 1] == n.letters[0] && text[i + 2] == n.letters[1])
                    found = &n;
            }
            if (found) {
                out.append(found->character);
                i += 3;
                continue;
            }
        }
        out.append(text[i]);
    }
    return out;
}

} // namespace

QByteArray BuildRepeatText(const QByteArray& echoLine, RandomSource& random)
{
    const qsizetype last = echoLine.lastIndexOf(' ');
    const qsizetype second = last > 0 ? echoLine.lastIndexOf(' ', last - 1) : -1;
    // Restart at the space before the previous group; with no such space (the first group of a run, or that
    // space opening the echo) a space stands in front of the whole echo.
    QByteArray text = second >= 1 ? echoLine.mid(second) : QByteArray(" ") + echoLine;

    text = withProsignCharacters(text);
    text.chop(1);

    // The countdown before an error sign may be kept normally leaves at least four characters here; after
    // one-character groups it can leave fewer, and then only the characters that exist are drawn from.
    const int from = static_cast<int>(std::min<qsizetype>(text.size(), 4));
    if (from > 0) {
        for (int k = 0; k < 2; ++k)
            text.append(text[random.uniform(from)]);
    }
    return text;
}

} // namespace piltrane
