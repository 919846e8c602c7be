#include "gui/generate/GeneratedText.h"

#include "audio/TextPlayback.h"
#include "core/material/RandomSource.h"
#include "core/text/Cp1252.h"
#include "core/text/TextFile.h"

namespace piltrane {

namespace {

/// Callsigns and words go into lines no longer than this, so a saved text reads well in any editor.
constexpr qsizetype LineLength = 60;

QStringList filledLines(const QByteArray& text)
{
    QStringList lines;
    QByteArray line;
    for (const QByteArray& unit : text.split(' ')) {
        if (!line.isEmpty() && line.size() + 1 + unit.size() > LineLength) {
            lines.append(Cp1252::toUnicode(line));
            line.clear();
        }
        if (!line.isEmpty())
            line += ' ';
        line += unit;
    }
    if (!line.isEmpty())
        lines.append(Cp1252::toUnicode(line));
    return lines;
}

} // namespace

QStringList generateEditorLines(const GenerateChoice& choice, const KeyingParameters& keying,
                                const FilterAlphabet* known, std::uint64_t seed)
{
    // Both halves of the seed count, as with the render command's.
    SeededRandom random(std::uint32_t(seed ^ (seed >> 32)));
    const std::unique_ptr<OnAirGenerator> generator = makeOnAirGenerator(choice.text, random);
    const std::int64_t target = std::int64_t(choice.minutes) * 60 * keying.frameRate;
    const bool linePerUnit = choice.text.kind == OnAirKind::Qso || choice.text.kind == OnAirKind::Contest;
    // A line break keys as the word gap a space keys: the editor's word list splits at both alike.
    const QByteArray text = generateOnAirText(
        *generator, known,
        [&](const QByteArray& candidate) {
            return renderedFrames(unifyLineEnds(candidate, ' '), keying, target) >= target;
        },
        linePerUnit ? '\n' : ' ');
    if (text.isEmpty())
        return {};
    if (!linePerUnit)
        return filledLines(text);
    QStringList lines;
    for (const QByteArray& unit : text.split('\n'))
        lines.append(Cp1252::toUnicode(unit));
    return lines;
}

} // namespace piltrane
