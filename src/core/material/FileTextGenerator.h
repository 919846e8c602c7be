#pragma once

#include "core/material/PracticeTextGenerator.h"

#include <QString>

namespace piltrane {

/// The end-of-text mark of text files: reading stops before it.
inline constexpr char EndOfTextMark = 26;

/// The most a direct file is read. A run of at most an hour keys a few tens of thousands of characters, so a
/// longer file could never be sent to its end, and reading it whole would only cost memory.
inline constexpr qint64 DirectFileReadLimit = 16 * 1024 * 1024;

/// A direct file as the practice sends it.
struct DirectFileText
{
    QByteArray bytes;       ///< Windows-1252, every line end one CR, nothing from the end-of-text mark on
    bool readable = false;  ///< the file could be opened; an unreadable one gives no bytes
    bool truncated = false; ///< the file went on beyond the read limit
    int dropped = 0;        ///< characters of a UTF-8 file that Windows-1252 lacks; left out
};

/// The practice bytes of a file's raw content: cut before the first end-of-text mark, converted from UTF-8
/// when it is valid UTF-8 (else taken as Windows-1252 bytes), every line end (CR LF, CR or LF) made one CR.
/// One CR per line end keys one gap per line, whatever system wrote the file.
DirectFileText DirectTextFromBytes(const QByteArray& raw);

/// Reads the file at `path`, at most `limit` bytes of it. A file that cannot be opened reads as empty;
/// one whose reading fails part-way ends where the failure began.
DirectFileText ReadDirectFile(const QString& path, qint64 limit = DirectFileReadLimit);

/// The bytes of a text file, one byte per unit (`File` mode). The file is read whole when the generator is
/// made, at the start of a run, and the text is exhausted at its end.
///
/// Unlike the other modes the session does not pass every byte through a full hand-over: with w := 1 and
/// CurrentChar := 0 at the start,
///
///     while (!durationReached() && generator.beginUnit()) {
///         if (w > 0 || CountWeights[CurrentChar] > 0) {
///             if (WaitCharTaken()) return;            // stop
///             CharTaken = false;
///             AccountChar();
///         }
///         w = CountWeights[CurrentChar];
///         CurrentChar = generator.nextChar();
///     }
///     EndOfRun();                                      // hands over what CurrentChar holds, then a space
///
/// so a run of characters that count nothing (spaces, line ends) shrinks to its first one.
class FileTextGenerator : public PracticeTextGenerator
{
public:
    explicit FileTextGenerator(const QString& path, qint64 limit = DirectFileReadLimit);
    explicit FileTextGenerator(DirectFileText text);

    bool beginUnit() override;
    bool hasNextChar() const override;
    char nextChar(const QByteArray& echoLine = {}) override;

    const DirectFileText& text() const { return m_text; }

private:
    DirectFileText m_text;
    qsizetype m_next = 0;
    bool m_charLeft = false;
};

} // namespace piltrane
