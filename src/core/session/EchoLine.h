#pragma once

#include "core/session/TriState.h"

#include <QByteArray>
#include <QByteArrayView>

namespace piltrane {

/// The most recently sent characters in echo form (Windows-1252), at most MaxLength of them; the
/// oldest drop out at the start. pnlOutput is right-aligned, so the newest stay visible.
class EchoLine
{
public:
    static constexpr int MaxLength = 40;

    /// Appends `notation` and drops characters at the start until at most MaxLength remain, so a
    /// notation that crosses the limit pushes the oldest characters out.
    void append(QByteArrayView notation);
    void clear() { m_text.clear(); }
    const QByteArray& text() const { return m_text; }

private:
    QByteArray m_text;
};

/// How pnlOutput shows the echo line, after the three states of ckbMitlesen.
///
///     unchecked -> Off           the panel says the echo is switched off
///     checked   -> PerCharacter  the line after every accounted character
///     grayed    -> PerWord       the line up to the last complete word, each time a space is accounted
enum class EchoMode
{
    Off,
    PerCharacter,
    PerWord,
};

EchoMode EchoModeFromTriState(TriState state);

/// What pnlOutput shows at once when the echo mode is chosen: the switched-off notice in the
/// current language, the whole line, or nothing until the next word is complete.
QByteArray EchoPanelText(EchoMode mode, const EchoLine& line, bool EnglishActive);

} // namespace piltrane
