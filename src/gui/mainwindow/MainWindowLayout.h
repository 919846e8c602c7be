#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

#include <optional>

namespace piltrane {

/// Where the window puts its outer panel after a size change, and how it fits itself around it.
struct FittedLayout
{
    QRect panel;                         ///< the outer panel's geometry in the client area
    std::optional<QSize> clientSize;     ///< the client size to set; none while maximised
    std::optional<QPoint> windowTopLeft; ///< where the window's outer frame goes; none while maximised
};

/// The main window's layout rule. A maximised window keeps the panel (size `panel`) centred in its client area;
/// a normal one puts the panel at 0, 0, makes its client area one pixel wider than the panel and as high, and
/// centres its outer frame on `screen`. `frame` is the outer size before the client size changes; the window is
/// centred with the size it has afterwards. Halvings truncate toward zero.
inline FittedLayout fitAroundPanel(bool maximised, QSize client, QSize panel, QSize frame, QRect screen)
{
    FittedLayout layout;
    if (maximised) {
        layout.panel =
            QRect(QPoint((client.width() - panel.width()) / 2, (client.height() - panel.height()) / 2), panel);
        return layout;
    }
    layout.panel = QRect(QPoint(0, 0), panel);
    const QSize fittedClient(panel.width() + 1, panel.height());
    const QSize fittedFrame = frame + (fittedClient - client);
    layout.clientSize = fittedClient;
    layout.windowTopLeft = screen.topLeft() + QPoint((screen.width() - fittedFrame.width()) / 2,
                                                     (screen.height() - fittedFrame.height()) / 2);
    return layout;
}

} // namespace piltrane
