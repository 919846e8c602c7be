#pragma once

#include "core/material/PracticeTextGenerator.h"

#include <QByteArray>
#include <QList>

/// The echo of what has been keyed, in the form the accounting gives it: capitals folded, the five
/// prosign characters as their notation, control characters left out (CR as a space), at most 40 characters.
class FakeEcho
{
public:
    void account(char c)
    {
        if (c == '\r')
            c = ' ';
        if (static_cast<unsigned char>(c) < 32)
            return;
        switch (c) {
        case '%':
            m_line += "[VE]";
            break;
        case '&':
            m_line += "[AS]";
            break;
        case '*':
            m_line += "[SK]";
            break;
        case '+':
            m_line += "[AR]";
            break;
        case '>':
            m_line += "[KA]";
            break;
        default:
            m_line += (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
        }
        if (m_line.size() > 40)
            m_line.remove(0, m_line.size() - 40);
    }
    const QByteArray& line() const { return m_line; }

private:
    QByteArray m_line;
};

/// Runs a generator as the session driver does, for at most `maxUnits` units, with the echo one
/// hand-over behind: when a character is asked for, the sequencer has just taken the one before it and the
/// one before that has been accounted. A unit longer than `maxUnitChars` is cut there (a broken generator).
struct DrivenText
{
    QList<QByteArray> units;
    QByteArray text;
    bool exhausted = false; ///< the generator ended the text before maxUnits
};

inline DrivenText driveGenerator(piltrane::PracticeTextGenerator& generator, int maxUnits, int maxUnitChars = 1000)
{
    DrivenText out;
    FakeEcho echo;
    qsizetype accounted = 0;
    for (int u = 0; u < maxUnits; ++u) {
        if (!generator.beginUnit()) {
            out.exhausted = true;
            break;
        }
        QByteArray unit;
        while (generator.hasNextChar() && unit.size() < maxUnitChars) {
            while (accounted + 1 < out.text.size())
                echo.account(out.text[accounted++]);
            const char c = generator.nextChar(echo.line());
            unit.append(c);
            out.text.append(c);
        }
        out.units.append(unit);
    }
    return out;
}
