#pragma once

#include <QColor>

class QWidget;

namespace piltrane {

/// The colours that carry meaning (copy marks, the link, the no-sound notice, plot lines), in one set for light
/// and one for dark backgrounds. Each reads with a contrast of at least 4.5:1 against the backgrounds that light
/// and dark desktop themes use.
struct MeaningColours
{
    QColor wrong;
    QColor missed;
    QColor extra;
    QColor link;
    QColor alert;
    QColor accuracy;
    QColor speed;
};

/// Whether text on `background` needs the dark set.
bool isDarkBackground(const QColor& background);
/// The set for light (false) or dark (true) backgrounds.
const MeaningColours& meaningColours(bool darkBackground);
/// The set that reads on `background`.
const MeaningColours& meaningColoursOn(const QColor& background);

/// The contrast ratio of two colours as WCAG 2 defines it, 1 to 21.
double contrastRatio(const QColor& a, const QColor& b);

/// Keeps `label`'s text in the colour `pick` chooses from the set for its background, also when the palette
/// changes later (the desktop switching between light and dark). UI thread only.
void keepMeaningColour(QWidget* label, QColor (*pick)(const MeaningColours&));

} // namespace piltrane
