#include "gui/mainwindow/KeyPicture.h"

#include "core/keying/AudioOutput.h"
#include "core/keying/KeyingTimer.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <algorithm>

namespace piltrane {

namespace {

// The lever turns about this pin; pressing the knob tilts it by this angle.
constexpr QPointF PivotPin{91.0, 37.0};
constexpr double PressedTiltDegrees = -6.0;

void paintBackground(QPainter& p)
{
    QLinearGradient sky(0, 0, 0, 90);
    sky.setColorAt(0.0, QColor(0xe8, 0xee, 0xf4));
    sky.setColorAt(1.0, QColor(0xb4, 0xc2, 0xd0));
    p.fillRect(QRectF(0, 0, 120, 90), sky);
}

void paintBase(QPainter& p)
{
    // Wooden base with a lighter top edge and two screws.
    QLinearGradient wood(0, 58, 0, 84);
    wood.setColorAt(0.0, QColor(0xa8, 0x6e, 0x3a));
    wood.setColorAt(1.0, QColor(0x5a, 0x36, 0x18));
    p.setPen(QPen(QColor(0x3c, 0x22, 0x0e), 1));
    p.setBrush(wood);
    p.drawRoundedRect(QRectF(5.5, 58.5, 109, 25), 4, 4);
    p.setPen(QPen(QColor(0xd0, 0x98, 0x60), 1));
    p.drawLine(QPointF(9, 60), QPointF(111, 60));
    for (const double x : {14.0, 106.0}) {
        QRadialGradient head(QPointF(x - 1, 70), 4);
        head.setColorAt(0.0, QColor(0xf0, 0xf0, 0xf0));
        head.setColorAt(1.0, QColor(0x70, 0x70, 0x78));
        p.setPen(QPen(QColor(0x40, 0x40, 0x48), 1));
        p.setBrush(head);
        p.drawEllipse(QPointF(x, 71), 3.5, 3.5);
        p.drawLine(QPointF(x - 2.5, 71), QPointF(x + 2.5, 71));
    }
}

void paintPillarAndContact(QPainter& p)
{
    // Brass pillar carrying the pivot pin.
    QLinearGradient brass(84, 0, 98, 0);
    brass.setColorAt(0.0, QColor(0x8a, 0x6a, 0x1e));
    brass.setColorAt(0.5, QColor(0xf2, 0xd2, 0x6a));
    brass.setColorAt(1.0, QColor(0x7a, 0x5a, 0x16));
    p.setPen(QPen(QColor(0x5a, 0x42, 0x10), 1));
    p.setBrush(brass);
    QPainterPath pillar;
    pillar.moveTo(83.5, 59);
    pillar.lineTo(85.5, 33);
    pillar.quadTo(91, 27, 96.5, 33);
    pillar.lineTo(98.5, 59);
    pillar.closeSubpath();
    p.drawPath(pillar);

    // Lower contact: a silver post on the base.
    QLinearGradient silver(35, 0, 43, 0);
    silver.setColorAt(0.0, QColor(0x80, 0x84, 0x8c));
    silver.setColorAt(0.5, QColor(0xf4, 0xf6, 0xf8));
    silver.setColorAt(1.0, QColor(0x70, 0x74, 0x7c));
    p.setPen(QPen(QColor(0x48, 0x4c, 0x54), 1));
    p.setBrush(silver);
    p.drawRect(QRectF(36.5, 47.5, 6, 11));
    p.drawRoundedRect(QRectF(34.5, 45.5, 10, 3), 1, 1);

    // Post that carries the return spring.
    p.drawRect(QRectF(63.5, 46.5, 5, 12));
    p.drawRoundedRect(QRectF(61.5, 45.5, 9, 2), 1, 1);
}

void paintSpring(QPainter& p, double leverBottomY)
{
    // Return spring between lever and its post; it is squeezed when the key is pressed. It ends above the
    // post so that pressing changes nothing outside the key region.
    const double top = leverBottomY;
    const double bottom = 45;
    const int turns = 4;
    QPainterPath coil;
    coil.moveTo(66, top);
    for (int i = 1; i <= turns; ++i) {
        const double y = top + (bottom - top) * i / turns;
        coil.lineTo(i % 2 ? 70.5 : 61.5, y - (bottom - top) / turns / 2);
        coil.lineTo(66, y);
    }
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(0x50, 0x54, 0x5c), 1.4));
    p.drawPath(coil);
}

void paintLever(QPainter& p, bool pressed)
{
    p.save();
    p.translate(PivotPin);
    p.rotate(pressed ? PressedTiltDegrees : 0.0);
    p.translate(-PivotPin);

    // Brass lever from the knob to the pivot.
    QLinearGradient brass(0, 30, 0, 37);
    brass.setColorAt(0.0, QColor(0xfa, 0xe0, 0x80));
    brass.setColorAt(0.6, QColor(0xc8, 0x9a, 0x30));
    brass.setColorAt(1.0, QColor(0x7a, 0x58, 0x14));
    p.setPen(QPen(QColor(0x5a, 0x40, 0x0e), 1));
    p.setBrush(brass);
    p.drawRoundedRect(QRectF(22.5, 30.5, 76, 7), 2.5, 2.5);

    // Upper contact screw under the lever.
    p.setPen(QPen(QColor(0x48, 0x4c, 0x54), 1));
    p.setBrush(QColor(0xc8, 0xcc, 0xd4));
    p.drawRect(QRectF(37.5, 36.5, 4, 5));

    // Knob: stem and black mushroom cap.
    p.setBrush(QColor(0x2a, 0x2a, 0x2e));
    p.setPen(QPen(QColor(0x10, 0x10, 0x12), 1));
    p.drawRect(QRectF(26.5, 23.5, 6, 8));
    QRadialGradient cap(QPointF(24, 16), 16);
    cap.setColorAt(0.0, QColor(0x80, 0x80, 0x88));
    cap.setColorAt(0.35, QColor(0x30, 0x30, 0x34));
    cap.setColorAt(1.0, QColor(0x08, 0x08, 0x0a));
    p.setBrush(cap);
    p.drawEllipse(QRectF(15.5, 13.5, 28, 11));

    p.restore();

    // Pivot pin on top of the lever.
    p.setPen(QPen(QColor(0x30, 0x30, 0x34), 1));
    p.setBrush(QColor(0xe0, 0xe0, 0xe4));
    p.drawEllipse(PivotPin, 2.5, 2.5);
}

void paintSpark(QPainter& p)
{
    // Kept inside the key region, which ends at row 46.
    QRadialGradient glow(QPointF(39.5, 44), 9);
    glow.setColorAt(0.0, QColor(255, 255, 220, 255));
    glow.setColorAt(0.3, QColor(255, 200, 40, 220));
    glow.setColorAt(1.0, QColor(255, 120, 0, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(glow);
    p.drawEllipse(QPointF(39.5, 44), 9, 2.5);
}

QImage paintKey(bool pressed)
{
    QImage image(120, 90, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    paintBackground(p);
    paintBase(p);
    paintPillarAndContact(p);
    // The lever's underside near the spring, at rest and tilted.
    paintSpring(p, pressed ? 41.5 : 38.0);
    paintLever(p, pressed);
    if (pressed)
        paintSpark(p);
    return image;
}

} // namespace

QImage KeyPictures::draw()
{
    const QImage rest = paintKey(false);
    const QImage down = paintKey(true);
    QImage pictures(Width, Height, QImage::Format_RGB32);
    pictures.fill(QColor(0xb4, 0xc2, 0xd0));
    QPainter p(&pictures);
    p.drawImage(RestPicture.topLeft(), rest);
    p.drawImage(PressedStrip.topLeft(), down, KeyRegion);
    return pictures;
}

void KeyPictureSchedule::keyed(bool pressed, Nanos at, Nanos latency)
{
    Nanos due = at + std::max(Nanos{0}, latency);
    // A change never shows before the one keyed ahead of it, even if the latency shrank meanwhile.
    if (!m_pending.empty())
        due = std::max(due, m_pending.back().due);
    m_pending.push_back({pressed, due});
}

bool KeyPictureSchedule::shownAt(Nanos now)
{
    while (!m_pending.empty() && m_pending.front().due <= now) {
        m_shown = m_pending.front().pressed;
        m_pending.pop_front();
    }
    return m_shown;
}

std::optional<Nanos> KeyPictureSchedule::nextChange() const
{
    if (m_pending.empty())
        return std::nullopt;
    return m_pending.front().due;
}

KeyPictureView::KeyPictureView(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_due.setSingleShot(true);
    m_due.setTimerType(Qt::PreciseTimer);
    connect(&m_due, &QTimer::timeout, this, &KeyPictureView::showDue);
}

void KeyPictureView::setKeying(const KeyingTimer* timer, const AudioOutput* audio)
{
    m_timer = timer;
    m_audio = audio;
}

void KeyPictureView::setSource(const QImage& pictures)
{
    m_source = pictures;
    update();
}

void KeyPictureView::keyPressed()
{
    keyed(true);
}

void KeyPictureView::keyReleased()
{
    keyed(false);
}

void KeyPictureView::keyed(bool pressed)
{
    const Nanos latency = m_audio ? m_audio->outputLatency() : Nanos{0};
    if (!m_timer || (latency <= Nanos{0} && !m_schedule.nextChange())) {
        show(pressed);
        return;
    }
    m_schedule.keyed(pressed, m_timer->stamp(), latency);
    showDue();
}

void KeyPictureView::showDue()
{
    show(m_schedule.shownAt(m_timer->clock().now()));
    if (const std::optional<Nanos> next = m_schedule.nextChange()) {
        // The keying's clock runs at the pace of the steady clock (it follows the sound card's).
        const Nanos wait = *next - m_timer->clock().now();
        m_due.start(int(std::clamp<long long>(std::chrono::ceil<std::chrono::milliseconds>(wait).count(), 0, 1000)));
    }
}

void KeyPictureView::show(bool pressed)
{
    if (pressed == m_pressed)
        return;
    m_pressed = pressed;
    update(KeyPictures::KeyRegion);
}

void KeyPictureView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    if (m_source.isNull()) {
        p.fillRect(rect(), palette().window());
        return;
    }
    p.drawImage(QPoint(0, 0), m_source, KeyPictures::RestPicture);
    if (m_pressed)
        p.drawImage(KeyPictures::KeyRegion.topLeft(), m_source, KeyPictures::PressedStrip);
}

} // namespace piltrane
