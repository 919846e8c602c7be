#pragma once

#include <QByteArray>
#include <QString>

namespace piltrane {

/// Conversion between the program's one-byte Windows-1252 characters and Unicode text.
/// The five codes Windows-1252 leaves undefined map to the C1 controls of the same value, so every byte
/// survives a round trip.
namespace Cp1252 {

QString toUnicode(const QByteArray& bytes);

struct Encoded
{
    QByteArray bytes;
    int dropped = 0; ///< characters Windows-1252 has no code for; left out, never replaced
};
Encoded fromUnicode(const QString& text);

} // namespace Cp1252

} // namespace piltrane
