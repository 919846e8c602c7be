// Editor text loader: any bytes, read in steps of every size, give the same lines as in one go, and every
// line is clean text.
#include "core/editor/TextLoader.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

using piltrane::TextLoader;

namespace {

QStringList loadAll(const QByteArray& data, const TextLoader::Steps& steps, int maxLines)
{
    TextLoader loader(steps);
    loader.openData(data);
    QStringList lines;
    qsizetype calls = 0;
    while (loader.readLines(lines, maxLines)) {
        // Every call makes progress: a byte read or a share decoded; more calls than bytes would be a hang.
        if (++calls > 4 * (data.size() + 8))
            std::abort();
    }
    if (loader.error() != TextLoader::Error::None)
        std::abort();
    return lines;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 3)
        return 0;
    // The first bytes choose the steps; the rest is the file.
    TextLoader::Steps small;
    small.readBytes = 1 + data[0] % 16;
    small.decodeBytes = 1 + data[1] % 16;
    const int maxLines = 1 + data[2] % 8;
    // Steps of a few bytes make a call per byte; a short text is enough to put every border everywhere.
    const QByteArray text(reinterpret_cast<const char*>(data) + 3, std::min<qsizetype>(qsizetype(size - 3), 128));

    const QStringList inSteps = loadAll(text, small, maxLines);
    const QStringList atOnce = loadAll(text, TextLoader::Steps{}, 1'000'000);
    if (inSteps != atOnce)
        std::abort();
    for (const QString& line : atOnce) {
        for (const QChar c : line) {
            if (c == u'\r' || c == u'\n' || c == u'\0' || c == QChar(26))
                std::abort();
        }
    }
    return 0;
}
