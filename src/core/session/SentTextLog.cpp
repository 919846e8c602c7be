#include "core/session/SentTextLog.h"

#include "core/session/ProsignNotation.h"

#include <algorithm>

namespace piltrane {

namespace {

constexpr QByteArrayView LineBreak = "\r\n";
constexpr QByteArrayView EmptyLine = "\r\n\r\n";
// A separator or a display mark from above this position could run into the end of the buffer.
constexpr int LastSeparatorPosition = 16377;

} // namespace

SentTextLog::SentTextLog() : m_bytes(Size, '\0') {}

void SentTextLog::clear()
{
    m_bytes.fill('\0');
    m_position = 0;
}

void SentTextLog::separateRun()
{
    if (m_position <= 0)
        return;
    if (m_position > LastSeparatorPosition)
        m_position = 0;
    put(EmptyLine);
    m_lineLength = 0;
}

void SentTextLog::logChar(std::uint8_t ch, bool EnglishActive)
{
    const QByteArray notation = LogNotation(ch, EnglishActive);
    put(notation);
    m_lineLength += static_cast<int>(notation.size());
    if (m_lineLength > MaxLineLength && ch == ' ') {
        put(LineBreak);
        m_lineLength = 0;
    }
    if (m_position > LastPosition)
        m_position = 0;
}

void SentTextLog::markEndForDisplay()
{
    if (m_position <= 0 || m_position >= LastSeparatorPosition || m_bytes[m_position - 1] == '\n')
        return;
    std::copy(EmptyLine.begin(), EmptyLine.end(), m_bytes.begin() + m_position);
}

QByteArray SentTextLog::text() const
{
    const auto end = std::find(m_bytes.cbegin(), m_bytes.cend(), '\0');
    return QByteArray(m_bytes.constData(), end - m_bytes.cbegin());
}

void SentTextLog::put(QByteArrayView piece)
{
    // A piece that would run past the end of the buffer goes to its start whole: a notation is never
    // split, and nothing is written beyond the buffer. The position can stand a little above
    // LastPosition after a run separator, which is where this matters.
    if (m_position + static_cast<int>(piece.size()) > Size)
        m_position = 0;
    std::copy(piece.begin(), piece.end(), m_bytes.begin() + m_position);
    m_position += static_cast<int>(piece.size());
}

} // namespace piltrane
