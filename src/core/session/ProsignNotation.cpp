#include "core/session/ProsignNotation.h"

#include "core/text/Cp1252.h"

#include <utility>

namespace piltrane {

// The notations are literals, so handing one out copies no bytes; only a plain character allocates.

std::optional<QByteArray> ProsignNotation(std::uint8_t ch, bool EnglishActive)
{
    switch (ch) {
    case '%':
        return QByteArrayLiteral("[VE]");
    case '&':
        return QByteArrayLiteral("[AS]");
    case '*':
        return QByteArrayLiteral("[SK]");
    case '+':
        return QByteArrayLiteral("[AR]");
    case '>':
        // The same sign: German practice names it KA, English CT.
        return EnglishActive ? QByteArrayLiteral("[CT]") : QByteArrayLiteral("[KA]");
    default:
        return std::nullopt;
    }
}

QByteArray LogNotation(std::uint8_t ch, bool EnglishActive)
{
    if (ch == '=' && EnglishActive)
        return QByteArrayLiteral("[BT]");
    if (auto notation = ProsignNotation(ch, EnglishActive))
        return *std::move(notation);
    return QByteArray(1, static_cast<char>(ch));
}

QString shownNotation(std::uint8_t ch, bool EnglishActive)
{
    return Cp1252::toUnicode(LogNotation(ch, EnglishActive));
}

QByteArray EchoNotation(std::uint8_t ch, bool EnglishActive)
{
    if (auto notation = ProsignNotation(ch, EnglishActive))
        return *std::move(notation);
    // Only the plain capitals fold; accented capitals are echoed as sent.
    if (ch >= 'A' && ch <= 'Z')
        return QByteArray(1, static_cast<char>(ch - 'A' + 'a'));
    return QByteArray(1, static_cast<char>(ch));
}

} // namespace piltrane
