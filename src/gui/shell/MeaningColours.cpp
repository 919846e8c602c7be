#include "gui/shell/MeaningColours.h"

#include <QEvent>
#include <QObject>
#include <QPalette>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace piltrane {

namespace {

// Colour-blind-safe hues, darkened for light and lightened for dark backgrounds until they reach 4.5:1.
const MeaningColours OnLight{QColor(0xA6, 0x42, 0x00), QColor(0x00, 0x5A, 0x8C), QColor(0x99, 0x33, 0x66),
                             QColor(0x06, 0x45, 0xAD), QColor(0xB0, 0x00, 0x20), QColor(0x00, 0x5F, 0x94),
                             QColor(0x80, 0x58, 0x00)};
const MeaningColours OnDark{QColor(0xFF, 0x99, 0x66), QColor(0x7C, 0xC4, 0xF0), QColor(0xF2, 0x9A, 0xC8),
                            QColor(0x9C, 0xC3, 0xFF), QColor(0xFF, 0x8A, 0x80), QColor(0x7C, 0xC4, 0xF0),
                            QColor(0xF0, 0xB0, 0x30)};

double channel(double value)
{
    return value <= 0.04045 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
}

double luminance(const QColor& c)
{
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

/// Sets the label's text colour again whenever its palette changes from outside.
class ColourKeeper : public QObject
{
public:
    ColourKeeper(QWidget* label, QColor (*pick)(const MeaningColours&)) : QObject(label), m_pick(pick)
    {
        apply(label);
        label->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::PaletteChange)
            apply(static_cast<QWidget*>(watched));
        return QObject::eventFilter(watched, event);
    }

private:
    void apply(QWidget* label)
    {
        const QColor colour = m_pick(meaningColoursOn(label->palette().color(label->backgroundRole())));
        if (label->palette().color(label->foregroundRole()) == colour)
            return;
        // Only the text colour is the label's own: a copy of its whole palette would pin the background too, and
        // a later light or dark palette would not reach it.
        QPalette own;
        own.setColor(label->foregroundRole(), colour);
        label->setPalette(own);
    }

    QColor (*m_pick)(const MeaningColours&);
};

} // namespace

bool isDarkBackground(const QColor& background)
{
    // The point where black and white text have the same contrast.
    return luminance(background) < 0.179;
}

const MeaningColours& meaningColours(bool darkBackground)
{
    return darkBackground ? OnDark : OnLight;
}

const MeaningColours& meaningColoursOn(const QColor& background)
{
    return meaningColours(isDarkBackground(background));
}

double contrastRatio(const QColor& a, const QColor& b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

void keepMeaningColour(QWidget* label, QColor (*pick)(const MeaningColours&))
{
    new ColourKeeper(label, pick);
}

} // namespace piltrane
