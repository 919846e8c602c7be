#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringDecoder>
#include <QStringList>

namespace piltrane {

/// Reads a text file into editor lines a little at a time, so that the window can show the line count,
/// keep serving events and cancel between two calls; cancelling is simply not calling again.
///
/// The text ends at the end of the file or at the first byte of code 26. It is read as UTF-8 when that part
/// is valid UTF-8 (a leading byte-order mark is left out) and as Windows-1252 otherwise; characters that
/// Windows-1252 lacks stay as they are. A line ends at CR LF, CR or LF. NUL bytes are left out: they are no
/// text, and a UTF-16 file of Latin letters then still reads as its letters.
///
///     Idle --open()--> Reading --(end, mark 26, read error)--> Splitting --(last line)--> Finished
///       \--open() fails---------------------------------------------------------------> Finished
///
/// Reading takes the file in chunks and checks the UTF-8 as it goes; Splitting hands out the lines. No line
/// comes out before the whole text is read, because the encoding is known only then.
class TextLoader
{
public:
    enum class Error
    {
        None,
        Missing,    ///< there is no file of that name
        NotAFile,   ///< a folder, a device, a pipe: nothing the editor can read
        Unreadable, ///< the file could not be opened
        TooLarge,   ///< above `MaxFileBytes` (nothing is read) or `MaxLines`; no line is handed out
        ReadFailed, ///< reading stopped part-way; the lines read until then are handed out
    };

    enum class Encoding
    {
        Utf8,
        Windows1252
    };

    /// The largest file the editor takes: 64 MiB.
    static constexpr qint64 MaxFileBytes = 64 * 1024 * 1024;
    /// The most lines the editor takes: 64 MiB of lines of 32 bytes. Each line costs the editor far more than
    /// its characters, so 64 MiB of line ends alone would exhaust the memory.
    static constexpr qsizetype MaxLines = 2'000'000;

    /// How much one call may do, and how large a text may be. The default steps keep a call to about a
    /// millisecond on a slow machine.
    struct Steps
    {
        qsizetype readBytes = 256 * 1024;   ///< bytes read from the file per call
        qsizetype decodeBytes = 256 * 1024; ///< bytes turned into lines per call
        qint64 maxBytes = MaxFileBytes;
        qsizetype maxLines = MaxLines;
    };

    TextLoader();
    explicit TextLoader(const Steps& steps);

    /// Opens `path` for reading. A missing file, something that is not a regular file and a file above the
    /// size limit are refused before anything is read. Returns the error; `Error::None` when reading begins.
    Error open(const QString& path);
    /// Takes a file's content from memory, by the same rules as `open`.
    void openData(const QByteArray& data);

    /// Does one bounded piece of work: reads one chunk of the file, or appends at most `maxLines` (at least
    /// one) lines to `lines`. A call during reading appends nothing; the first call that hands out lines
    /// reserves room in `lines` for all of them. Returns false once the text is complete (the lines of that
    /// last call are appended too), true while more calls are needed.
    bool readLines(QStringList& lines, int maxLines);

    bool atEnd() const { return m_state == State::Finished; }
    /// Why loading ended early or did not begin; `Error::None` otherwise.
    Error error() const { return m_error; }
    /// The encoding the text was read in; valid once reading is over.
    Encoding encoding() const { return m_encoding; }

private:
    enum class State
    {
        Idle,
        Reading,
        Splitting,
        Finished
    };

    void readChunk();
    void takeBytes(const char* data, qsizetype size);
    void endReading();
    void splitLines(QStringList& lines, int maxLines);
    qsizetype lineCount() const; ///< of the whole text, once it is read
    QString decode(qsizetype from, qsizetype to);
    void finish(Error error);

    Steps m_steps;
    State m_state = State::Idle;
    Error m_error = Error::None;
    Encoding m_encoding = Encoding::Utf8;
    QFile m_file;
    // Every piece of a line is decoded on its own, so a U+FEFF that begins a piece is text like any other,
    // not a byte-order mark to skip.
    QStringDecoder m_utf8{QStringDecoder::Utf8,
                          QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom};
    QByteArray m_source; ///< the content given to openData
    qsizetype m_sourcePos = 0;
    QByteArray m_chunk;
    qint64 m_bytesTaken = 0;
    QByteArray m_text; ///< the text read so far: no NUL, nothing from the mark 26 on
    qsizetype m_pos = 0;
    QString m_partLine; ///< the start of a line longer than one call's share
    qsizetype m_lineEnds = 0;
    char m_lastByte = 0; ///< the last byte of m_text, to count a CR LF once
    bool m_reserved = false;

    // UTF-8 check across chunks: continuation bytes still due and the range of the next one.
    bool m_validUtf8 = true;
    int m_utf8Due = 0;
    unsigned char m_utf8Low = 0x80;
    unsigned char m_utf8High = 0xBF;
};

/// A whole load in one call, for callers that need no progress.
struct LoadedText
{
    QStringList lines;
    TextLoader::Error error = TextLoader::Error::None;
    TextLoader::Encoding encoding = TextLoader::Encoding::Utf8;
};

LoadedText loadTextFile(const QString& path);

} // namespace piltrane
