/*
 * Turns text files into Windows-1252 bytes. decodeText tries strict UTF-8 and converts through
 * Cp1252, and falls back to the raw bytes. readTextFile applies it to a whole file, and
 * unifyLineEnds normalises line ends afterwards.
 */
#include "core/text/TextFile.h"

#include "core/text/Cp1252.h"

#include <QFile>
#include <QStringDecoder>

namespace piltrane {

DecodedText decodeText(const QByteArray& raw)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(raw);
    // Input that is not valid UTF-8 is kept byte for byte as Windows-1252, so nothing counts as
    // dropped.
    if (utf8.hasError())
        return {raw, 0};
    Cp1252::Encoded encoded = Cp1252::fromUnicode(text);
    // A byte-order mark says UTF-8; it is not part of the text.
    if (text.startsWith(QChar(0xFEFF)))
        --encoded.dropped;
    return {encoded.bytes, encoded.dropped};
}

std::optional<DecodedText> readTextFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray raw = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return decodeText(raw);
}

QByteArray unifyLineEnds(const QByteArray& text, char replacement)
{
    QByteArray out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r') {
            out.append(replacement);
            // CR LF is one line end, so its LF is skipped; e.g. "a\r\nb\rc\nd" with '|' gives
            // "a|b|c|d".
            if (i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else if (c == '\n') {
            out.append(replacement);
        } else {
            out.append(c);
        }
    }
    return out;
}

} // namespace piltrane
