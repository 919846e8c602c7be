#pragma once

#include "core/keying/Clock.h"
#include "core/keying/KeyingSequencer.h"

#include <QImage>
#include <QRect>
#include <QTimer>
#include <QWidget>

#include <deque>
#include <optional>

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

/// The key changes a picture is to show, each at the moment its sound is heard: the time stamp it was keyed at
/// plus the output's latency then, on the keying's clock. Changes keep their order.
class KeyPictureSchedule
{
public:
    /// The key went down (`pressed`) or up at `at`; its sound is heard `latency` later.
    void keyed(bool pressed, Nanos at, Nanos latency);
    /// Takes every change due at `now` (its sound is heard by then) and returns the state to show.
    bool shownAt(Nanos now);
    /// When the next change is due; none while nothing waits.
    std::optional<Nanos> nextChange() const;
    /// The state once every waiting change has been shown.
    bool lastKeyed() const { return m_pending.empty() ? m_shown : m_pending.back().pressed; }

private:
    struct Change
    {
        bool pressed;
        Nanos due;
    };
    std::deque<Change> m_pending;
    bool m_shown = false;
};

/// The visible key picture (`Image1`): the rest picture with the key region swapped for the pressed strip while
/// the key is down. Every repaint shows the current state. Told by the keying sequencer; UI thread only.
///
/// With keying timing set (setKeying), a key change is shown when its sound is heard, not when it is keyed: the
/// tone leaves the audio server the output's latency after the tick that keyed it.
class KeyPictureView : public QWidget, public KeyObserver
{
    Q_OBJECT

public:
    explicit KeyPictureView(QWidget* parent = nullptr);

    /// The source picture (see KeyPictures); the view shows nothing until it has one.
    void setSource(const QImage& pictures);
    /// The state the picture shows now.
    bool isPressed() const { return m_pressed; }

    /// The keying's timer (its stamp is the moment a change is keyed) and the output whose latency delays the
    /// picture; both must outlive the view. Without them, or at no latency, a change shows at once.
    void setKeying(const KeyingTimer* timer, const AudioOutput* audio);

    void keyPressed() override;
    void keyReleased() override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void keyed(bool pressed);
    void show(bool pressed);
    void showDue();

    QImage m_source;
    bool m_pressed = false;
    const KeyingTimer* m_timer = nullptr;
    const AudioOutput* m_audio = nullptr;
    KeyPictureSchedule m_schedule;
    QTimer m_due;
};

} // namespace piltrane
