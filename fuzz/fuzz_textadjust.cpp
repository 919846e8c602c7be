// Editor adjust passes: any text, adjusted whole or a few lines at a time, gives the same lines, and every
// line keeps the promises of the passes.
#include "core/editor/TextAdjuster.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

using piltrane::TextAdjuster;

namespace {

void check(const QString& line)
{
    if (line.isEmpty())
        std::abort();
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        if (!piltrane::isPlainCharacter(c))
            std::abort();
        if (i >= 2 && line[i - 1] == c && line[i - 2] == c)
            std::abort(); // three in a row
        if (c == u'=' && (i == 0 || line[i - 1] != u' '))
            std::abort(); // no space before "="
        const bool spaceAfter = c == u',' || c == u'.' || c == u':' || c == u'=' || c == u'?';
        if (spaceAfter && (i + 1 == line.size() || line[i + 1] != u' '))
            std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    // The first byte chooses the step; the rest is UTF-16, so that lone surrogates and every character
    // of the editor can occur.
    const int step = 1 + data[0] % 8;
    // The passes work line by line; a few lines are enough, and short inputs keep the runs quick.
    const qsizetype units = std::min<qsizetype>(qsizetype((size - 1) / 2), 256);
    QString text(units, Qt::Uninitialized);
    std::memcpy(text.data(), data + 1, size_t(units) * 2);
    const QStringList lines = text.split(u'\n');

    TextAdjuster adjuster(lines);
    qsizetype calls = 0;
    while (adjuster.adjustNext(step)) {
        if (++calls > lines.size())
            std::abort();
    }
    const QStringList inSteps = adjuster.takeResult();
    if (inSteps != piltrane::adjustLines(lines))
        std::abort();
    for (const QString& line : inSteps)
        check(line);
    return 0;
}
