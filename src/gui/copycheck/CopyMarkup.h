#pragma once

#include <QString>

#include <cstdint>

namespace piltrane {

struct CopyCheckResult;

struct MeaningColours;

/// The sent text with each character marked, as rich text for a text view, every character by the name the
/// interface language gives it (`shownNotation`: "[CT]" for ">" in English, "[KA]" in German):
///  - right: the character as sent;
///  - wrong: the sent character underlined and bold, followed by what was copied in square brackets;
///  - missed: the sent character struck through;
///  - extra: what was copied after a plus sign, raised.
/// Blanks of the sent text keep the groups apart. The colours come from `colours`, the set for the background the
/// text is shown on: hues that colour-blind readers tell apart, and every mark also differs in form (underline,
/// strike-through, brackets, a plus sign), so it reads without colour.
QString markedCopyHtml(const CopyCheckResult& result, bool englishActive, const MeaningColours& colours);

/// One mark of each kind with its name, for the legend under the result.
QString markLegendHtml(const QString& right, const QString& wrong, const QString& missed, const QString& extra,
                       const MeaningColours& colours);

} // namespace piltrane
