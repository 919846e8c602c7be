#pragma once

#include "core/keying/KeyingSequencer.h"

#include <QImage>
#include <QRect>
#include <QWidget>

namespace piltrane {

/// The source picture of the Morse key, `KeyPictures`: the key at rest in its upper part and, below it, the
/// strip that shows the key region pressed. The visible picture swaps that region between the two.
namespace KeyPictures {

inline constexpr int Width = 120;
inline constexpr int Height = 126;
/// The key at rest, as the visible picture shows it.
inline constexpr QRect RestPicture{0, 0, 120, 90};
/// The key region pressed, kept in rows 90..124 of the source.
inline constexpr QRect PressedStrip{0, 90, 88, 35};
/// Where the key region lies in the visible picture (and in the rest picture of the source).
inline constexpr QRect KeyRegion{13, 12, 88, 35};

/// Draws the source picture (our own artwork), 120 x 126.
QImage draw();

} // namespace KeyPictures

/// The visible key picture (`Image1`): the rest picture with the key region swapped for the pressed strip while
/// the key is down. Every repaint shows the current state. Told by the keying sequencer; UI thread only.
class KeyPictureView : public QWidget, public KeyObserver
{
    Q_OBJECT

public:
    explicit KeyPictureView(QWidget* parent = nullptr);

    /// The source picture (see KeyPictures); the view shows nothing until it has one.
    void setSource(const QImage& pictures);
    bool isPressed() const { return m_pressed; }

    void keyPressed() override;
    void keyReleased() override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_source;
    bool m_pressed = false;
};

} // namespace piltrane
