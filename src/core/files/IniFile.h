#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QString>

#include <optional>
#include <vector>

namespace piltrane {

struct WriteFailure;

/// An initialisation file (sections in square brackets, key=value lines) read the way Windows reads one and
/// changed in place, so that a file copied to or from a Windows machine keeps its layout and its bytes.
///
/// Reading: section and key names match without regard to case (ASCII letters); blanks (spaces, tabs) around a
/// key or value are not part of it; of two equal keys the first one counts, also across two sections of the
/// same name. Lines before the first section, comments (";" or "#"), lines without "=" and lines starting with
/// "[" but lacking "]" are not entries; they are kept as they are. Lines end at CR LF, CR or LF.
///
/// Writing: an existing key keeps its line and its spelling; only the value after "=" changes. A missing key
/// goes after the last non-blank line of the first section of its name, a missing section at the end of the
/// file. Every other line stays as it was; every line ends in CR LF.
///
/// Values given and returned are Windows-1252 bytes. A file that is valid UTF-8 with non-ASCII characters is
/// read as UTF-8; it is kept in Windows-1252 unless it holds characters Windows-1252 lacks, in which case it
/// stays UTF-8 so that no line the program does not understand loses a character.
///
/// Section and key names are the program's own: no "]", "=", line breaks or surrounding blanks. One thread at a
/// time: the first lookup, also through a const function, builds an index of the names.
class IniFile
{
public:
    enum class Encoding
    {
        Windows1252,
        Utf8,
    };

    /// An empty file: every key is missing.
    IniFile();

    /// Parses the raw bytes of a file. Never fails: whatever does not parse is kept as an unknown line.
    static IniFile parse(const QByteArray& raw);

    /// The file's bytes: its lines, each ending in CR LF, in the file's encoding.
    QByteArray serialize() const;

    Encoding encoding() const { return m_encoding; }

    /// The value of the first entry with this key in a section of this name, without surrounding blanks,
    /// as Windows-1252 bytes; nothing when the key is missing.
    std::optional<QByteArray> value(QByteArrayView section, QByteArrayView key) const;

    /// Sets a value (Windows-1252 bytes). CR and LF cannot stand in a value and are left out; surrounding
    /// blanks would not survive reading and are left out too.
    void setValue(QByteArrayView section, QByteArrayView key, const QByteArray& value);

    /// An integer in decimal, or in hexadecimal after "$" or "0x"/"0X", with an optional sign; anything else,
    /// an empty value or a missing key gives `defaultValue`.
    int readInteger(QByteArrayView section, QByteArrayView key, int defaultValue) const;
    /// An integer as above; any value other than 0 is true.
    bool readBool(QByteArrayView section, QByteArrayView key, bool defaultValue) const;
    /// The text unchanged; an empty value gives the empty text; only a missing key gives `defaultValue`.
    QByteArray readString(QByteArrayView section, QByteArrayView key, const QByteArray& defaultValue) const;

    void writeInteger(QByteArrayView section, QByteArrayView key, int value);
    /// "1" for true, "0" for false.
    void writeBool(QByteArrayView section, QByteArrayView key, bool value);
    void writeString(QByteArrayView section, QByteArrayView key, const QByteArray& value);

    /// Number of lines the file holds (known or not).
    qsizetype lineCount() const;

private:
    struct Line
    {
        QByteArray text;           ///< without the line end, in the file's encoding
        qsizetype equals = -1;     ///< where the "=" of an entry stands; -1 when the line is no entry
        qsizetype valueStart = -1; ///< where the value begins
    };
    struct Section
    {
        QByteArray foldedName; ///< empty for the lines before the first section
        bool hasHeader = false;
        std::vector<Line> lines; ///< the header line first when there is one
    };
    /// Where names stand; built at the first lookup, so that merely reading and writing a file costs little.
    struct Index
    {
        QHash<QByteArray, std::vector<qsizetype>> sectionsByName; ///< folded name to sections, in file order
        /// Per section, once it has been searched: folded key to its line.
        std::vector<std::optional<QHash<QByteArray, qsizetype>>> firstEntryLines;
    };

    struct Position
    {
        qsizetype section = -1;
        qsizetype line = -1;
    };
    const Index& index() const;
    const QHash<QByteArray, qsizetype>& entries(qsizetype section) const;
    Position find(QByteArrayView section, QByteArrayView key) const;
    /// The value as it stands in the file, in the file's encoding.
    std::optional<QByteArrayView> rawValue(QByteArrayView section, QByteArrayView key) const;
    QByteArray toFileEncoding(const QByteArray& cp1252) const;
    QByteArray fromFileEncoding(QByteArrayView bytes) const;
    void addLine(const QByteArray& text);

    QByteArray m_text;               ///< the text as read, in the file's encoding; unchanged lines are views of it
    std::vector<Section> m_sections; ///< the lines before the first header are section 0
    mutable std::optional<Index> m_index;
    Encoding m_encoding = Encoding::Windows1252;
    bool m_byteOrderMark = false;
};

/// The value rules of an INI integer (see `IniFile::readInteger`); nothing when the text is no integer.
/// Hexadecimal covers 32 bits and wraps into the signed range ("$FFFFFFFF" is -1), as a hexadecimal
/// number written from a negative value does; decimal outside the 32-bit range is no integer.
std::optional<int> parseIniInteger(QByteArrayView text);

/// What reading a file found.
enum class IniFileStatus
{
    Missing,    ///< no file: every key takes its default
    Read,       ///< read completely
    Unreadable, ///< the file exists but could not be read
    TooLarge,   ///< larger than `MaxIniFileBytes`; not read
};

struct IniFileLoad
{
    IniFile file;
    IniFileStatus status = IniFileStatus::Missing;

    /// Writing back would lose lines that could not be read.
    bool mayReplaceFile() const { return status == IniFileStatus::Missing || status == IniFileStatus::Read; }
};

/// Files above this size are not read (their keys take their defaults) and not replaced.
inline constexpr qint64 MaxIniFileBytes = 64 * 1024 * 1024;

/// Reads and parses a file. Never fails; see `IniFileLoad::status`.
IniFileLoad loadIniFile(const QString& path);

/// Writes the file through a temporary file that replaces the old one only when complete, creating the folder
/// when it is missing. On failure the old file stays exactly as it was, false is returned and `errorText`
/// (when given) says why, `failure` (when given) with the reason a learner can mend.
bool saveIniFile(const QString& path, const IniFile& file, QString* errorText = nullptr,
                 WriteFailure* failure = nullptr);

} // namespace piltrane
