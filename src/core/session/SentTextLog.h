#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <cstdint>

namespace piltrane {

/// All text sent since program start or since the check log was cleared: a ring of 16384 bytes
/// (Windows-1252) with a write position. When the position passes LastPosition after a write it
/// returns to 0 and later text overwrites the oldest; the bytes beyond the position keep what was
/// there, so the text read up to the first zero byte shows the newest text followed by the older rest.
/// Main thread only.
class SentTextLog
{
public:
    static constexpr int Size = 16384;
    /// The highest position left standing after a write; above it the position returns to 0.
    static constexpr int LastPosition = 16380;
    /// A line break is written after the first space once a line holds more than this many characters.
    static constexpr int MaxLineLength = 800;

    /// Zero-filled, position 0.
    SentTextLog();

    /// Clear button of the check page: every byte zero, position 0. The line length is kept.
    void clear();

    /// Start of a run: when the log holds text, an empty line (CR LF CR LF) separates the new run from
    /// the last, and the new run begins a line.
    void separateRun();

    /// Logs one sent character (>= 32; a line end arrives here as a space): its LogNotation, then
    /// CR LF after a space that ends an overlong line.
    void logChar(std::uint8_t ch, bool EnglishActive);

    /// The check page's view: CR LF CR LF written behind the last character without moving the
    /// position, so the shown text ends with an empty line until the next character overwrites it.
    /// Nothing when the log is empty, ends with a line break or is too close to the end of the buffer.
    void markEndForDisplay();

    /// The bytes from the start up to the first zero byte.
    QByteArray text() const;

    int position() const { return m_position; }
    /// Characters written since the last line break (LogLineLength); a notation counts its length.
    int LogLineLength() const { return m_lineLength; }
    std::uint8_t byteAt(int index) const { return static_cast<std::uint8_t>(m_bytes[index]); }

private:
    void put(QByteArrayView piece);

    QByteArray m_bytes;
    int m_position = 0;
    int m_lineLength = 0;
};

} // namespace piltrane
