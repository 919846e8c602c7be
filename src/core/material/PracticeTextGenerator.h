#pragma once

#include <QByteArray>

namespace piltrane {

/// One practice mode's text, handed out a unit at a time and, inside a unit, a character at a time.
/// A unit is a group, callsign or word with its closing space, or one byte of a direct file.
///
/// The session driver checks the duration before each unit and passes every character through its
/// hand-over; the character is asked for only after the waiting half of the hand-over, because the
/// error-sign repeat of the group generator is built from the echo as it stands at that moment:
///
///     while (!durationReached()) {
///         if (!generator.beginUnit())
///             break;                                   // text exhausted: a normal end
///         while (generator.hasNextChar()) {
///             if (WaitCharTaken()) return;             // stop: the run ends at once
///             CharTaken = false;
///             AccountChar();
///             CurrentChar = generator.nextChar(EchoLine);
///         }
///     }
///     EndOfRun();
///
/// Generators hold references to program state (pool, word list, controls, random source) that must
/// outlive them. Main thread only.
class PracticeTextGenerator
{
public:
    virtual ~PracticeTextGenerator() = default;

    /// Starts the next unit. False when the text is exhausted; the run then ends normally.
    virtual bool beginUnit() = 0;
    /// Whether the current unit has a character left. Ask before the waiting half of the hand-over,
    /// so that no wait is spent without a character to place after it.
    virtual bool hasNextChar() const = 0;
    /// The next character of the current unit; only when `hasNextChar()`. `echoLine` is the echo of what has
    /// been keyed, as it stands after the accounting of this hand-over; only the group generator reads it.
    virtual char nextChar(const QByteArray& echoLine = {}) = 0;
};

} // namespace piltrane
