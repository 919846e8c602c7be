#include "core/material/FileTextGenerator.h"

#include "core/text/TextFile.h"

#include <QFile>
#include <QStringDecoder>

#include <algorithm>

namespace piltrane {

namespace {

bool isValidUtf8(const QByteArray& raw)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(raw); // decoding happens only on conversion to a string
    return !utf8.hasError();
}

QByteArray withoutIncompleteUtf8Tail(QByteArray raw)
{
    for (qsizetype back = 1; back <= 3 && back <= raw.size(); ++back) {
        const auto byte = static_cast<unsigned char>(raw[raw.size() - back]);
        if ((byte & 0xC0) == 0x80)
            continue; // continuation byte: look further back for the lead
        const int needed = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
        if (needed > back)
            raw.chop(back);
        break;
    }
    return raw;
}

} // namespace

DirectFileText DirectTextFromBytes(const QByteArray& raw)
{
    // The mark never occurs inside a UTF-8 sequence, so the text can be cut before it is decoded, and
    // whatever follows the mark has no say in how the text before it is read.
    const qsizetype mark = raw.indexOf(EndOfTextMark);
    const DecodedText decoded = decodeText(mark < 0 ? raw : raw.left(mark));
    DirectFileText text;
    text.readable = true;
    text.bytes = unifyLineEnds(decoded.bytes, '\r');
    text.dropped = decoded.dropped;
    return text;
}

DirectFileText ReadDirectFile(const QString& path, qint64 limit)
{
    if (path.isEmpty())
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};

    QByteArray raw;
    constexpr qint64 Chunk = 64 * 1024;
    while (raw.size() < limit) {
        const QByteArray chunk = file.read(std::min(Chunk, limit - raw.size()));
        if (chunk.isEmpty())
            break; // end of file, or a failure: the text ends here
        raw += chunk;
    }
    char probe = 0;
    const bool truncated = raw.size() >= limit && file.read(&probe, 1) == 1;
    // A file cut at the read limit may end inside a UTF-8 sequence; without that tail the rest can still be
    // recognised as UTF-8. A text that is not UTF-8 keeps all its bytes.
    if (truncated && !raw.contains(EndOfTextMark)) {
        const QByteArray whole = withoutIncompleteUtf8Tail(raw);
        if (whole.size() != raw.size() && isValidUtf8(whole))
            raw = whole;
    }

    DirectFileText text = DirectTextFromBytes(raw);
    text.truncated = truncated;
    return text;
}

FileTextGenerator::FileTextGenerator(const QString& path, qint64 limit) : m_text(ReadDirectFile(path, limit)) {}

FileTextGenerator::FileTextGenerator(DirectFileText text) : m_text(std::move(text)) {}

bool FileTextGenerator::beginUnit()
{
    m_charLeft = m_next < m_text.bytes.size();
    return m_charLeft;
}

bool FileTextGenerator::hasNextChar() const
{
    return m_charLeft;
}

char FileTextGenerator::nextChar(const QByteArray&)
{
    m_charLeft = false;
    return m_text.bytes[m_next++];
}

} // namespace piltrane
