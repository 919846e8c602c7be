#pragma once

#include <QLabel>

namespace piltrane {

/// Tells a screen reader what just happened (a run started, paused or ended, a check's result, no sound): a
/// one-pixel label in the reader's role of an alert, which a reader speaks each time it appears. Counters are not
/// told this way, so that the reader does not talk over the Morse. UI thread only.
class Announcer : public QLabel
{
    Q_OBJECT

public:
    explicit Announcer(QWidget* parent);

    /// Says `text` now; an empty text says nothing.
    void announce(const QString& text);

signals:
    /// `text` was handed to the reader.
    void announced(const QString& text);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace piltrane
