#include "core/files/IniFile.h"

#include "core/files/AtomicFile.h"
#include "core/text/Cp1252.h"

#include <QFile>
#include <QFileInfo>
#include <QVarLengthArray>

#include <limits>

namespace piltrane {

namespace {

constexpr char ByteOrderMark[] = "\xEF\xBB\xBF";

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

QByteArrayView trimmed(QByteArrayView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlank(text[begin]))
        ++begin;
    while (end > begin && isBlank(text[end - 1]))
        --end;
    return text.sliced(begin, end - begin);
}

char foldedChar(char c)
{
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}

// Names are compared with ASCII letters folded; other bytes must be equal.
QByteArray folded(QByteArrayView name)
{
    QByteArray out(name.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < name.size(); ++i)
        out[i] = foldedChar(name[i]);
    return out;
}

// A folded name for one lookup, without allocating for the short names a settings file has.
class FoldedLookup
{
public:
    explicit FoldedLookup(QByteArrayView name) : m_bytes(name.size())
    {
        for (qsizetype i = 0; i < name.size(); ++i)
            m_bytes[i] = foldedChar(name[i]);
    }
    /// Valid while this object lives.
    QByteArray key() const { return QByteArray::fromRawData(m_bytes.constData(), m_bytes.size()); }

private:
    QVarLengthArray<char, 64> m_bytes;
};

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool isValidUtf8(QByteArrayView bytes, bool* hasNonAscii)
{
    *hasNonAscii = false;
    const qsizetype n = bytes.size();
    qsizetype i = 0;
    while (i < n) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        if (lead < 0x80) {
            ++i;
            continue;
        }
        *hasNonAscii = true;
        int length = 0;
        char32_t code = 0;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            code = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            code = lead & 0x0F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            code = lead & 0x07;
        } else {
            return false;
        }
        if (n - i < length)
            return false;
        for (int k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(bytes[i + k]);
            if ((next & 0xC0) != 0x80)
                return false;
            code = (code << 6) | (next & 0x3F);
        }
        if ((length == 3 && code < 0x800) || (code >= 0xD800 && code <= 0xDFFF) ||
            (length == 4 && (code < 0x10000 || code > 0x10FFFF)))
            return false;
        i += length;
    }
    return true;
}

QByteArray withoutLineBreaks(const QByteArray& value)
{
    if (!value.contains('\r') && !value.contains('\n'))
        return value;
    QByteArray out;
    out.reserve(value.size());
    for (char c : value) {
        if (c != '\r' && c != '\n')
            out.append(c);
    }
    return out;
}

int digitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return 99;
}

} // namespace

std::optional<int> parseIniInteger(QByteArrayView text)
{
    const qsizetype n = text.size();
    qsizetype i = 0;
    bool negative = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    int base = 10;
    if (i < n && text[i] == '$') {
        base = 16;
        ++i;
    } else if (n - i >= 2 && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    if (i == n)
        return std::nullopt;
    // Decimal may reach 2^31 for the most negative number; hexadecimal covers 32 bits.
    const quint64 limit = base == 16 ? 0xFFFFFFFFull : 0x80000000ull;
    quint64 magnitude = 0;
    for (; i < n; ++i) {
        const int digit = digitValue(text[i]);
        if (digit >= base)
            return std::nullopt;
        magnitude = magnitude * base + digit;
        if (magnitude > limit)
            return std::nullopt;
    }
    if (base == 16) {
        const auto bits = static_cast<quint32>(magnitude);
        return static_cast<qint32>(negative ? 0u - bits : bits);
    }
    if (negative)
        return static_cast<int>(-static_cast<qint64>(magnitude));
    if (magnitude > static_cast<quint64>(std::numeric_limits<int>::max()))
        return std::nullopt;
    return static_cast<int>(magnitude);
}

IniFile::IniFile()
{
    m_sections.emplace_back();
}

IniFile IniFile::parse(const QByteArray& raw)
{
    IniFile file;
    QByteArrayView data = raw;
    bool hasNonAscii = false;
    if (isValidUtf8(data, &hasNonAscii) && hasNonAscii) {
        const bool byteOrderMark = data.startsWith(ByteOrderMark);
        const QByteArrayView body = byteOrderMark ? data.sliced(3) : data;
        Cp1252::Encoded encoded = Cp1252::fromUnicode(QString::fromUtf8(body));
        if (encoded.dropped == 0) {
            file.m_text = std::move(encoded.bytes);
        } else {
            file.m_encoding = Encoding::Utf8;
            file.m_byteOrderMark = byteOrderMark;
            file.m_text = body.toByteArray();
        }
    } else {
        // A copy of its own: `raw` may be a view of bytes that do not outlive it.
        file.m_text = QByteArray(raw.constData(), raw.size());
    }

    // The lines stay views of the file's text until they are changed: no allocation per line.
    const char* text = file.m_text.constData();
    const qsizetype n = file.m_text.size();
    qsizetype start = 0;
    while (start < n) {
        qsizetype end = start;
        while (end < n && text[end] != '\r' && text[end] != '\n')
            ++end;
        file.addLine(QByteArray::fromRawData(text + start, end - start));
        if (end < n && text[end] == '\r' && end + 1 < n && text[end + 1] == '\n')
            ++end;
        start = end + 1;
    }
    return file;
}

void IniFile::addLine(const QByteArray& text)
{
    const qsizetype n = text.size();
    qsizetype first = 0;
    while (first < n && isBlank(text[first]))
        ++first;

    if (first < n && text[first] == '[') {
        const qsizetype close = text.indexOf(']', first + 1);
        if (close >= 0) {
            Section section;
            section.foldedName = folded(trimmed(QByteArrayView(text).sliced(first + 1, close - first - 1)));
            section.hasHeader = true;
            section.lines.push_back({text});
            m_sections.push_back(std::move(section));
            return;
        }
    }

    Line line{text};
    if (first < n && text[first] != ';' && text[first] != '#') {
        line.equals = text.indexOf('=', first);
        if (line.equals >= 0) {
            line.valueStart = line.equals + 1;
            while (line.valueStart < n && isBlank(text[line.valueStart]))
                ++line.valueStart;
        }
    }
    m_sections.back().lines.push_back(std::move(line));
}

const IniFile::Index& IniFile::index() const
{
    if (m_index)
        return *m_index;
    Index& index = m_index.emplace();
    index.firstEntryLines.resize(m_sections.size());
    for (qsizetype s = 0; s < qsizetype(m_sections.size()); ++s) {
        if (m_sections[s].hasHeader)
            index.sectionsByName[m_sections[s].foldedName].push_back(s);
    }
    return index;
}

// The keys of a section are indexed when the section is first searched: sections the program never asks
// for (however long) cost nothing.
const QHash<QByteArray, qsizetype>& IniFile::entries(qsizetype s) const
{
    std::optional<QHash<QByteArray, qsizetype>>& slot = m_index->firstEntryLines[s];
    if (slot)
        return *slot;
    QHash<QByteArray, qsizetype>& entries = slot.emplace();
    const Section& section = m_sections[s];
    for (qsizetype l = 0; l < qsizetype(section.lines.size()); ++l) {
        const Line& line = section.lines[l];
        if (line.equals < 0)
            continue;
        const QByteArray key = folded(trimmed(QByteArrayView(line.text).first(line.equals)));
        if (!entries.contains(key))
            entries.insert(key, l);
    }
    return entries;
}

QByteArray IniFile::serialize() const
{
    qsizetype total = m_byteOrderMark ? 3 : 0;
    for (const Section& section : m_sections) {
        for (const Line& line : section.lines)
            total += line.text.size() + 2;
    }
    QByteArray out;
    out.reserve(total);
    if (m_byteOrderMark)
        out.append(ByteOrderMark);
    for (const Section& section : m_sections) {
        for (const Line& line : section.lines) {
            out.append(line.text);
            out.append("\r\n");
        }
    }
    return out;
}

qsizetype IniFile::lineCount() const
{
    qsizetype count = 0;
    for (const Section& section : m_sections)
        count += qsizetype(section.lines.size());
    return count;
}

IniFile::Position IniFile::find(QByteArrayView section, QByteArrayView key) const
{
    const Index& names = index();
    const FoldedLookup foldedSection(section);
    const auto sections = names.sectionsByName.constFind(foldedSection.key());
    if (sections == names.sectionsByName.cend())
        return {};
    const FoldedLookup foldedKey(key);
    for (qsizetype s : *sections) {
        const QHash<QByteArray, qsizetype>& keys = entries(s);
        const auto entry = keys.constFind(foldedKey.key());
        if (entry != keys.cend())
            return {s, *entry};
    }
    return {sections->front(), -1};
}

QByteArray IniFile::toFileEncoding(const QByteArray& cp1252) const
{
    if (m_encoding == Encoding::Windows1252)
        return cp1252;
    return Cp1252::toUnicode(cp1252).toUtf8();
}

QByteArray IniFile::fromFileEncoding(QByteArrayView bytes) const
{
    if (m_encoding == Encoding::Windows1252)
        return bytes.toByteArray();
    return Cp1252::fromUnicode(QString::fromUtf8(bytes)).bytes;
}

std::optional<QByteArrayView> IniFile::rawValue(QByteArrayView section, QByteArrayView key) const
{
    const Position at = find(section, key);
    if (at.line < 0)
        return std::nullopt;
    const Line& line = m_sections[at.section].lines[at.line];
    return trimmed(QByteArrayView(line.text).sliced(line.valueStart));
}

std::optional<QByteArray> IniFile::value(QByteArrayView section, QByteArrayView key) const
{
    const std::optional<QByteArrayView> raw = rawValue(section, key);
    if (!raw)
        return std::nullopt;
    if (m_encoding == Encoding::Windows1252)
        return raw->toByteArray();
    // Characters Windows-1252 lacks are left out, which can bare blanks at either end.
    return trimmed(fromFileEncoding(*raw)).toByteArray();
}

void IniFile::setValue(QByteArrayView section, QByteArrayView key, const QByteArray& value)
{
    const QByteArray text = toFileEncoding(trimmed(withoutLineBreaks(value)).toByteArray());
    Position at = find(section, key);
    if (at.line >= 0) {
        Line& line = m_sections[at.section].lines[at.line];
        // An unchanged value leaves its line exactly as it was, blanks and all.
        if (trimmed(QByteArrayView(line.text).sliced(line.valueStart)) != text)
            line.text = line.text.left(line.valueStart) + text;
        return;
    }

    if (at.section < 0) {
        // A blank line sets a new section apart from the one before it.
        const Section& last = m_sections.back();
        if (!last.lines.empty() && !trimmed(last.lines.back().text).isEmpty())
            m_sections.back().lines.push_back({QByteArray()});
        Section added;
        added.foldedName = folded(section);
        added.hasHeader = true;
        added.lines.push_back({'[' + toFileEncoding(section.toByteArray()) + ']'});
        at.section = qsizetype(m_sections.size());
        m_index->sectionsByName[added.foldedName].push_back(at.section);
        m_index->firstEntryLines.emplace_back(std::in_place);
        m_sections.push_back(std::move(added));
    }

    // After the section's last non-blank line, so that blank lines keep separating it from the next one;
    // only blank lines move, and they are no entries.
    Section& target = m_sections[at.section];
    qsizetype insertAt = qsizetype(target.lines.size());
    while (insertAt > 1 && trimmed(target.lines[insertAt - 1].text).isEmpty())
        --insertAt;
    const QByteArray keyText = toFileEncoding(key.toByteArray());
    target.lines.insert(target.lines.begin() + insertAt,
                        Line{keyText + '=' + text, keyText.size(), keyText.size() + 1});
    m_index->firstEntryLines[at.section]->insert(folded(key), insertAt);
}

int IniFile::readInteger(QByteArrayView section, QByteArrayView key, int defaultValue) const
{
    // Integers are ASCII: the bytes as they stand in the file serve in either encoding.
    const std::optional<QByteArrayView> text = rawValue(section, key);
    if (!text)
        return defaultValue;
    return parseIniInteger(*text).value_or(defaultValue);
}

bool IniFile::readBool(QByteArrayView section, QByteArrayView key, bool defaultValue) const
{
    return readInteger(section, key, defaultValue ? 1 : 0) != 0;
}

QByteArray IniFile::readString(QByteArrayView section, QByteArrayView key, const QByteArray& defaultValue) const
{
    return value(section, key).value_or(defaultValue);
}

void IniFile::writeInteger(QByteArrayView section, QByteArrayView key, int value)
{
    setValue(section, key, QByteArray::number(value));
}

void IniFile::writeBool(QByteArrayView section, QByteArrayView key, bool value)
{
    setValue(section, key, value ? QByteArrayLiteral("1") : QByteArrayLiteral("0"));
}

void IniFile::writeString(QByteArrayView section, QByteArrayView key, const QByteArray& value)
{
    setValue(section, key, value);
}

IniFileLoad loadIniFile(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return {IniFile(), IniFileStatus::Missing};
    if (!info.isFile())
        return {IniFile(), IniFileStatus::Unreadable};
    if (info.size() > MaxIniFileBytes)
        return {IniFile(), IniFileStatus::TooLarge};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {IniFile(), IniFileStatus::Unreadable};
    // readAll, not read(MaxIniFileBytes + 1): that one allocates the whole maximum at every call.
    const QByteArray raw = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return {IniFile(), IniFileStatus::Unreadable};
    if (raw.size() > MaxIniFileBytes)
        return {IniFile(), IniFileStatus::TooLarge};
    return {IniFile::parse(raw), IniFileStatus::Read};
}

bool saveIniFile(const QString& path, const IniFile& file, QString* errorText, WriteFailure* failure)
{
    return writeFileAtomically(path, file.serialize(), errorText, failure);
}

} // namespace piltrane
