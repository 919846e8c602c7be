#pragma once

#include <QSpinBox>

#include <optional>

namespace piltrane {

/// The signal-to-noise ratio in dB shown as the noise on an S meter that reads S9 for the signal (6 dB per S unit):
/// "S3" at 36 dB, "S7.3" at 10 dB, "S9" at 0 dB and "S9+6 dB" for noise 6 dB louder than the signal. Its value
/// is the ratio itself, so that it can stand beside the ratio's own field as another view of one value; the up
/// arrow raises the noise, one S unit a step.
class SUnitSpinBox : public QSpinBox
{
    Q_OBJECT

public:
    explicit SUnitSpinBox(QWidget* parent = nullptr);

    void stepBy(int steps) override;

protected:
    QString textFromValue(int snrDb) const override;
    int valueFromText(const QString& text) const override;
    QValidator::State validate(QString& text, int& pos) const override;
    StepEnabled stepEnabled() const override;

private:
    /// The ratio a text names; nothing when it names none.
    std::optional<int> parse(const QString& text) const;
};

} // namespace piltrane
