#include "core/session/ProsignNotation.h"

namespace piltrane {

std::optional<std::string_view> ProsignNotation(std::uint8_t ch, bool EnglishActive)
{
    switch (ch) {
    case '%':
        return "[VE]";
    case '&':
        return "[AS]";
    case '*':
        return "[SK]";
    case '+':
        return "[AR]";
    case '>':
        // The same sign: German practice names it KA, English CT.
        return EnglishActive ? "[CT]" : "[KA]";
    default:
        return std::nullopt;
    }
}

std::string LogNotation(std::uint8_t ch, bool EnglishActive)
{
    if (ch == '=' && EnglishActive)
        return "[BT]";
    if (const auto notation = ProsignNotation(ch, EnglishActive))
        return std::string(*notation);
    return std::string(1, static_cast<char>(ch));
}

std::string EchoNotation(std::uint8_t ch, bool EnglishActive)
{
    if (const auto notation = ProsignNotation(ch, EnglishActive))
        return std::string(*notation);
    // Only the plain capitals fold; accented capitals are echoed as sent.
    if (ch >= 'A' && ch <= 'Z')
        return std::string(1, static_cast<char>(ch - 'A' + 'a'));
    return std::string(1, static_cast<char>(ch));
}

} // namespace piltrane
