#include "core/session/EchoLine.h"

namespace piltrane {

void EchoLine::append(QByteArrayView notation)
{
    m_text.append(notation);
    if (m_text.size() > MaxLength)
        m_text.remove(0, m_text.size() - MaxLength);
}

EchoMode EchoModeFromTriState(TriState state)
{
    switch (state) {
    case TriState::Checked:
        return EchoMode::PerCharacter;
    case TriState::Greyed:
        return EchoMode::PerWord;
    case TriState::Unchecked:
        break;
    }
    return EchoMode::Off;
}

QByteArray EchoPanelText(EchoMode mode, const EchoLine& line, bool EnglishActive)
{
    switch (mode) {
    case EchoMode::Off:
        return EnglishActive ? QByteArrayLiteral(" -- DISABLED -- ") : QByteArrayLiteral(" -- GESPERRT -- ");
    case EchoMode::PerCharacter:
        return line.text();
    case EchoMode::PerWord:
        break;
    }
    return {};
}

} // namespace piltrane
