#pragma once

#include <QString>

#include <cstdint>

namespace piltrane {

struct CopyCheckResult;

/// The colours of the marks: from a palette that colour-blind readers tell apart, and every mark also differs in
/// form (underline, strike-through, brackets, a plus sign), so it reads without colour.
struct CopyMarkColours
{
    static constexpr char Wrong[] = "#D55E00";  ///< vermilion
    static constexpr char Missed[] = "#0072B2"; ///< blue
    static constexpr char Extra[] = "#AA3377";  ///< purple
};

/// The sent text with each character marked, as rich text for a text view, every character by the name the
/// interface language gives it (`shownNotation`: "[CT]" for ">" in English, "[KA]" in German):
///  - right: the character as sent;
///  - wrong: the sent character underlined and bold, followed by what was copied in square brackets;
///  - missed: the sent character struck through;
///  - extra: what was copied after a plus sign, raised.
/// Blanks of the sent text keep the groups apart.
QString markedCopyHtml(const CopyCheckResult& result, bool englishActive);

/// One mark of each kind with its name, for the legend under the result.
QString markLegendHtml(const QString& right, const QString& wrong, const QString& missed, const QString& extra);

} // namespace piltrane
