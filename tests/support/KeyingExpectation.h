#pragma once

#include "core/keying/ElementTiming.h"

#include <QByteArray>
#include <QString>

#include <vector>

namespace piltrane::test {

/// The element classes of Morse timing.
enum class ElementClass
{
    Dot,
    Dash,
    ElementGap,
    LetterGap,
    WordGap,
    Other
};

QString className(ElementClass c);

/// One stretch of key-down (mark) or key-up (space), in milliseconds.
struct Segment
{
    bool mark = false;
    double ms = 0;
    ElementClass kind = ElementClass::Other;
    bool restart = false; ///< the output is stopped and started again in this silence (a word gap of the text)
};

/// What a practice run keys for `text`, worked out from the rules of Morse timing rather than by
/// running the sequencer: 50 ms before the start signal, KA, the gaps of a word end and one more word
/// gap, the text, AR. Consecutive silences are merged; leading and trailing silence are left out.
std::vector<Segment> expectedSegments(const QByteArray& text, const ElementTimes& times);

/// Times in ms of the 50 % crossings of a sine tone's envelope, rising and falling in turn.
std::vector<double> measuredEdges(const std::vector<short>& samples, int frameRate, int toneHz);

/// Marks and spaces of a sine tone of `toneHz`, found by its envelope (50 % crossings, interpolated to a
/// fraction of a sample). Leading and trailing silence are not reported.
std::vector<Segment> measuredSegments(const std::vector<short>& samples, int frameRate, int toneHz);

/// Reads a 16-bit mono WAV (as written by the program or by parec) into samples; false if it is not one.
bool readWav(const QString& path, std::vector<short>& samples, int& frameRate);

} // namespace piltrane::test
