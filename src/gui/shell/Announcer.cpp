#include "gui/shell/Announcer.h"

#include <QAccessible>
#include <QAccessibleWidget>

namespace piltrane {

namespace {

class AlertAccessible : public QAccessibleWidget
{
public:
    explicit AlertAccessible(QLabel* label) : QAccessibleWidget(label, QAccessible::AlertMessage) {}

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return static_cast<const QLabel*>(widget())->text();
        return QAccessibleWidget::text(t);
    }
};

QAccessibleInterface* alertFactory(const QString& className, QObject* object)
{
    Q_UNUSED(className)
    if (auto* announcer = qobject_cast<Announcer*>(object))
        return new AlertAccessible(announcer);
    return nullptr;
}

} // namespace

Announcer::Announcer(QWidget* parent) : QLabel(parent)
{
    static const bool installed = [] {
        QAccessible::installFactory(alertFactory);
        return true;
    }();
    Q_UNUSED(installed)
    setObjectName(QStringLiteral("lblAnnouncement"));
    // Seen by the reader, not by the eye: one pixel in the corner, no text drawn.
    setGeometry(0, 0, 1, 1);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    hide();
}

void Announcer::announce(const QString& text)
{
    if (text.isEmpty())
        return;
    // A reader speaks an alert when it appears: hide it first so that the same words are told again.
    hide();
    setText(text);
    show();
    QAccessibleEvent alert(this, QAccessible::Alert);
    QAccessible::updateAccessibility(&alert);
    emit announced(text);
}

void Announcer::paintEvent(QPaintEvent* event)
{
    Q_UNUSED(event)
}

} // namespace piltrane
