#pragma once

#include <QByteArrayView>

#include <array>
#include <cstdint>

namespace piltrane {

/// A keying pattern: up to 8 symbols. '.' dot, '-' dash, '+' letter gap inside one entry, ' ' word gap.
/// A fixed-size value, not a byte string: it holds keying symbols, not text, and the table copies 256 of them
/// without allocating.
class MorsePattern
{
public:
    static constexpr int Capacity = 8;

    constexpr MorsePattern() = default;
    /// Keeps at most Capacity symbols of `symbols`.
    constexpr MorsePattern(QByteArrayView symbols)
    {
        m_length = static_cast<std::uint8_t>(symbols.size() < Capacity ? symbols.size() : Capacity);
        for (int i = 0; i < m_length; ++i)
            m_symbols[i] = symbols[i];
    }

    constexpr int length() const { return m_length; }
    constexpr bool empty() const { return m_length == 0; }
    /// Symbol at 1-based position `pos` (1..length()).
    constexpr char at(int pos) const { return m_symbols[pos - 1]; }
    constexpr QByteArrayView view() const { return {m_symbols.data(), m_length}; }
    constexpr bool operator==(const MorsePattern& other) const
    {
        if (m_length != other.m_length)
            return false;
        for (int i = 0; i < m_length; ++i) {
            if (m_symbols[i] != other.m_symbols[i])
                return false;
        }
        return true;
    }

private:
    std::array<char, Capacity> m_symbols{};
    std::uint8_t m_length = 0;
};

/// The only place that knows Morse code: one pattern per Windows-1252 character code.
/// Main thread only.
class MorseTable
{
public:
    /// The table as it stands at program start (umlauts with their own signs).
    MorseTable();

    const MorsePattern& operator[](std::uint8_t code) const { return m_patterns[code]; }
    void set(std::uint8_t code, MorsePattern pattern) { m_patterns[code] = pattern; }

    /// Character codes of the twelve umlaut rows whose signs the learner may transcribe.
    static constexpr std::array<std::uint8_t, 4> UmlautA{0x84, 0x8E, 0xC4, 0xE4};
    static constexpr std::array<std::uint8_t, 4> UmlautO{0x94, 0x99, 0xD6, 0xF6};
    static constexpr std::array<std::uint8_t, 4> UmlautU{0x81, 0x9A, 0xDC, 0xFC};

private:
    std::array<MorsePattern, 256> m_patterns;
};

/// The start signal KA and the end-of-message sign AR as characters of the table.
inline constexpr std::uint8_t StartSignalChar = '>';
inline constexpr std::uint8_t EndOfMessageChar = '+';

} // namespace piltrane
