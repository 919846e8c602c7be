#include "core/editor/TextAdjuster.h"

#include <algorithm>
#include <limits>

namespace piltrane {

namespace {

// Shortens every run of one character to at most two.
QString limitRuns(const QString& s)
{
    QString out;
    out.reserve(s.size());
    for (const QChar c : s) {
        const qsizetype n = out.size();
        if (n >= 2 && out[n - 1] == c && out[n - 2] == c)
            continue;
        out.append(c);
    }
    return out;
}

} // namespace

bool isPlainCharacter(QChar c)
{
    const char16_t u = c.unicode();
    return u == ' ' || u == ',' || u == '.' || u == '/' || (u >= '0' && u <= '9') || u == ':' || u == '=' || u == '?' ||
           (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z');
}

QString adjustLine(const QString& line)
{
    QString plain;
    plain.reserve(line.size());
    for (const QChar c : line) {
        switch (c.unicode()) {
        case '!':
            plain.append(u'.');
            break;
        case '-':
        case '_':
            plain.append(u'=');
            break;
        case ';':
            plain.append(u',');
            break;
        default:
            if (isPlainCharacter(c))
                plain.append(c);
        }
    }

    const QString limited = limitRuns(plain);

    QString spaced;
    spaced.reserve(limited.size() * 2);
    for (const QChar c : limited) {
        if (c == u'=')
            spaced.append(u' ');
        spaced.append(c);
        if (c == u',' || c == u'.' || c == u':' || c == u'=' || c == u'?')
            spaced.append(u' ');
    }

    return limitRuns(spaced);
}

QStringList adjustLines(const QStringList& lines)
{
    TextAdjuster adjuster(lines);
    adjuster.adjustNext(std::numeric_limits<int>::max());
    return adjuster.takeResult();
}

TextAdjuster::TextAdjuster(QStringList lines) : m_lines(std::move(lines)), m_total(m_lines.size())
{
    // Growing a list of a few hundred thousand lines on the way would copy it now and then, each time in one
    // long step.
    m_result.reserve(m_total);
}

bool TextAdjuster::adjustNext(int maxLines)
{
    const qsizetype stop = std::min(m_total, m_done + std::max(1, maxLines));
    for (; m_done < stop; ++m_done) {
        QString adjusted = adjustLine(m_lines.at(m_done));
        if (!adjusted.isEmpty())
            m_result.append(std::move(adjusted));
    }
    if (m_done == m_total)
        m_lines = QStringList();
    return m_done < m_total;
}

} // namespace piltrane
