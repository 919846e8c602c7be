#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace piltrane {

/// Text the learner reads from files, as Windows-1252 bytes.
struct DecodedText
{
    QByteArray bytes;
    int dropped = 0; ///< characters of a UTF-8 file that Windows-1252 lacks; left out
};

/// A text that is valid UTF-8 is converted from UTF-8; any other is taken as Windows-1252 bytes.
DecodedText decodeText(const QByteArray& raw);

/// Reads and decodes a whole text file; nothing when it cannot be read.
std::optional<DecodedText> readTextFile(const QString& path);

/// Every line end (CR LF, CR or LF) replaced by `replacement`.
QByteArray unifyLineEnds(const QByteArray& text, char replacement);

} // namespace piltrane
