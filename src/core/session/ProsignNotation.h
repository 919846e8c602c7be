#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>

namespace piltrane {

/// How a prosign sent as one character is written for the learner, in the log and in the echo:
/// "%" [VE], "&" [AS], "*" [SK], "+" [AR], ">" [KA] ([CT] in English). Nothing for every other
/// character, "=" included (its [BT] belongs to the English log only, see LogNotation).
std::optional<QByteArray> ProsignNotation(std::uint8_t ch, bool EnglishActive);

/// How the sent-text log writes `ch` (Windows-1252): a prosign as its notation, "=" as [BT] in English,
/// everything else as it is, case kept.
QByteArray LogNotation(std::uint8_t ch, bool EnglishActive);

/// The one name of `ch` (Windows-1252) wherever the learner sees a character: the new-character buttons'
/// prosigns, the copy check's marks, tables and plots, the lesson builder. It is how the Check page's log writes
/// it, so a learner meets one name per language: ">" is [KA] in German and [CT] in English, "=" is "=" in
/// German and [BT] in English; other characters as they are, case kept. The copy check reads every such
/// name back as its character. Stored files keep the one character; only the display converts.
QString shownNotation(std::uint8_t ch, bool EnglishActive);

/// How the echo line writes `ch`: A..Z in lower case, a prosign as its notation, everything else
/// ("=" included) as it is.
QByteArray EchoNotation(std::uint8_t ch, bool EnglishActive);

} // namespace piltrane
