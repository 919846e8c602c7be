#pragma once

#include <QString>
#include <QStringList>

#include <utility>

namespace piltrane {

/// Whether a character belongs to the plain characters: space , . / 0-9 : = ? A-Z a-z.
bool isPlainCharacter(QChar c);

/// One editor line cleaned up for practice, in four passes:
///  1. "!" becomes ".", "-" and "_" become "=", ";" becomes ","; every other character that is not plain
///     goes (umlauts, brackets, quotes, tabs, and everything Windows-1252 has no code for);
///  2. no character more than twice in a row;
///  3. a space before every "=" and after every ",", ".", ":", "=" and "?";
///  4. no character more than twice in a row again, so at most two spaces remain between words.
/// Case is kept. An empty result means the line is dropped.
QString adjustLine(const QString& line);

/// Every line adjusted; lines that end up empty are left out.
QStringList adjustLines(const QStringList& lines);

/// `adjustLines` a few lines per call, so that the window can show the lines still to do, serve events and
/// cancel in between (by not calling again: the lines given stay as they are).
class TextAdjuster
{
public:
    explicit TextAdjuster(QStringList lines);

    /// Adjusts at most `maxLines` (at least one) more lines. Returns false once every line is done.
    bool adjustNext(int maxLines);

    qsizetype total() const { return m_total; }
    /// Lines adjusted so far.
    qsizetype done() const { return m_done; }
    qsizetype remaining() const { return m_total - m_done; }
    /// The adjusted lines; complete once `adjustNext` has returned false.
    QStringList takeResult() { return std::exchange(m_result, QStringList()); }

private:
    QStringList m_lines;
    QStringList m_result;
    qsizetype m_total = 0;
    qsizetype m_done = 0;
};

} // namespace piltrane
