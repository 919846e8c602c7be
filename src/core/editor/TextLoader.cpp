#include "core/editor/TextLoader.h"

#include "core/material/FileTextGenerator.h"
#include "core/text/Cp1252.h"

#include <QFileInfo>

#include <algorithm>
#include <utility>

namespace piltrane {

namespace {

bool isContinuation(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

bool startsWithByteOrderMark(const QByteArray& text)
{
    return text.startsWith("\xEF\xBB\xBF");
}

} // namespace

TextLoader::TextLoader() : TextLoader(Steps{}) {}

TextLoader::TextLoader(const Steps& steps) : m_steps(steps)
{
    m_steps.readBytes = std::max<qsizetype>(1, m_steps.readBytes);
    m_steps.decodeBytes = std::max<qsizetype>(1, m_steps.decodeBytes);
}

TextLoader::Error TextLoader::open(const QString& path)
{
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists())
        finish(Error::Missing);
    else if (!info.isFile())
        finish(Error::NotAFile);
    else if (info.size() > m_steps.maxBytes)
        finish(Error::TooLarge);
    else {
        m_file.setFileName(path);
        if (!m_file.open(QIODevice::ReadOnly)) {
            finish(Error::Unreadable);
        } else {
            m_text.reserve(info.size());
            m_state = State::Reading;
        }
    }
    return m_error;
}

void TextLoader::openData(const QByteArray& data)
{
    if (data.size() > m_steps.maxBytes) {
        finish(Error::TooLarge);
        return;
    }
    m_source = data;
    m_text.reserve(data.size());
    m_state = State::Reading;
}

bool TextLoader::readLines(QStringList& lines, int maxLines)
{
    switch (m_state) {
    case State::Reading:
        readChunk();
        break;
    case State::Splitting:
        splitLines(lines, std::max(1, maxLines));
        break;
    case State::Idle:
    case State::Finished:
        break;
    }
    return m_state == State::Reading || m_state == State::Splitting;
}

void TextLoader::readChunk()
{
    if (!m_file.isOpen()) {
        const qsizetype size = std::min(m_steps.readBytes, m_source.size() - m_sourcePos);
        if (size == 0) {
            endReading();
            return;
        }
        m_sourcePos += size;
        takeBytes(m_source.constData() + m_sourcePos - size, size);
        return;
    }

    m_chunk.resize(m_steps.readBytes);
    const qint64 got = m_file.read(m_chunk.data(), m_chunk.size());
    if (got < 0) {
        m_error = Error::ReadFailed;
        endReading();
    } else if (got == 0) {
        endReading();
    } else {
        takeBytes(m_chunk.constData(), got);
    }
}

void TextLoader::takeBytes(const char* data, qsizetype size)
{
    // A file that grows while it is read (or a special file that claims to be empty) must not get past the
    // limit either.
    m_bytesTaken += size;
    if (m_bytesTaken > m_steps.maxBytes) {
        finish(Error::TooLarge);
        return;
    }

    const qsizetype old = m_text.size();
    m_text.resize(old + size);
    char* out = m_text.data() + old;
    bool endMark = false;
    for (qsizetype i = 0; i < size; ++i) {
        const char c = data[i];
        if (c == EndOfTextMark) {
            endMark = true;
            break;
        }
        if (c == '\0')
            continue;
        if (c == '\r' || (c == '\n' && m_lastByte != '\r'))
            ++m_lineEnds;
        m_lastByte = c;
        *out++ = c;
        const auto b = static_cast<unsigned char>(c);
        if (!m_validUtf8 || (b < 0x80 && m_utf8Due == 0))
            continue;
        if (m_utf8Due > 0) {
            if (b < m_utf8Low || b > m_utf8High) {
                m_validUtf8 = false;
            } else {
                --m_utf8Due;
                m_utf8Low = 0x80;
                m_utf8High = 0xBF;
            }
            continue;
        }
        // A lead byte: how many continuation bytes follow, and the narrower range of the first one that
        // rules out overlong forms, surrogates and code points beyond U+10FFFF.
        if (b >= 0xC2 && b <= 0xDF) {
            m_utf8Due = 1;
        } else if (b >= 0xE0 && b <= 0xEF) {
            m_utf8Due = 2;
            if (b == 0xE0)
                m_utf8Low = 0xA0;
            else if (b == 0xED)
                m_utf8High = 0x9F;
        } else if (b >= 0xF0 && b <= 0xF4) {
            m_utf8Due = 3;
            if (b == 0xF0)
                m_utf8Low = 0x90;
            else if (b == 0xF4)
                m_utf8High = 0x8F;
        } else {
            m_validUtf8 = false;
        }
    }
    m_text.resize(out - m_text.constData());
    if (endMark)
        endReading();
}

void TextLoader::endReading()
{
    m_file.close();
    m_chunk = QByteArray();
    m_source = QByteArray();
    m_encoding = m_validUtf8 && m_utf8Due == 0 ? Encoding::Utf8 : Encoding::Windows1252;
    // The byte-order mark says UTF-8; it is not part of the text.
    if (m_encoding == Encoding::Utf8 && startsWithByteOrderMark(m_text))
        m_pos = 3;
    if (lineCount() > m_steps.maxLines)
        finish(Error::TooLarge);
    else if (m_pos >= m_text.size())
        finish(m_error);
    else
        m_state = State::Splitting;
}

qsizetype TextLoader::lineCount() const
{
    const bool lastLineOpen = m_text.size() > m_pos && m_lastByte != '\r' && m_lastByte != '\n';
    return m_lineEnds + (lastLineOpen ? 1 : 0);
}

void TextLoader::splitLines(QStringList& lines, int maxLines)
{
    if (!m_reserved) {
        // Growing a list of a few hundred thousand lines on the way would copy it now and then, each time in
        // one long step.
        lines.reserve(lines.size() + lineCount());
        m_reserved = true;
    }
    const char* data = m_text.constData();
    const qsizetype end = m_text.size();
    qsizetype budget = m_steps.decodeBytes;
    int added = 0;
    while (m_pos < end && added < maxLines && budget > 0) {
        const qsizetype limit = std::min(end, m_pos + budget);
        qsizetype lineEnd = m_pos;
        while (lineEnd < limit && data[lineEnd] != '\r' && data[lineEnd] != '\n')
            ++lineEnd;
        if (lineEnd == limit && limit < end) {
            // The line goes on beyond this call's share: keep its beginning, in whole characters.
            qsizetype cut = limit;
            if (m_encoding == Encoding::Utf8) {
                while (cut > m_pos && isContinuation(data[cut]))
                    --cut;
                if (cut == m_pos) {
                    ++cut;
                    while (cut < end && isContinuation(data[cut]))
                        ++cut;
                }
            }
            m_partLine += decode(m_pos, cut);
            m_pos = cut;
            if (cut == end) // the last character of the text, after all
                lines.append(std::exchange(m_partLine, QString()));
            break;
        }
        m_partLine += decode(m_pos, lineEnd);
        lines.append(std::exchange(m_partLine, QString()));
        ++added;
        budget -= lineEnd - m_pos + 1;
        m_pos = lineEnd + 1;
        if (lineEnd < end && data[lineEnd] == '\r' && m_pos < end && data[m_pos] == '\n')
            ++m_pos;
    }
    if (m_pos >= end)
        finish(m_error);
}

QString TextLoader::decode(qsizetype from, qsizetype to)
{
    if (m_encoding == Encoding::Utf8)
        return m_utf8(QByteArrayView(m_text.constData() + from, to - from));
    return Cp1252::toUnicode(QByteArray::fromRawData(m_text.constData() + from, to - from));
}

void TextLoader::finish(Error error)
{
    m_error = error;
    m_state = State::Finished;
    m_file.close();
    m_chunk = QByteArray();
    m_source = QByteArray();
    m_text = QByteArray();
    m_partLine = QString();
    m_pos = 0;
}

LoadedText loadTextFile(const QString& path)
{
    LoadedText result;
    TextLoader loader;
    loader.open(path);
    while (loader.readLines(result.lines, 1000)) {
    }
    result.error = loader.error();
    result.encoding = loader.encoding();
    return result;
}

} // namespace piltrane
