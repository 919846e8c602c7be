/*
 * Shows a signal-to-noise ratio in dB as the noise reading on an S meter whose signal reads S9,
 * and reads such text back. textFromValue writes a negative ratio as "S9+N dB" and any other ratio
 * through noiseSUnits. parse accepts both forms and serves valueFromText and validate alike.
 * stepBy and stepEnabled turn the arrows round, so the up arrow lowers the stored ratio.
 */
#include "gui/widgets/SUnitSpinBox.h"

#include "core/practice/BandConditionValues.h"

#include <QLocale>

#include <cmath>

namespace piltrane {

SUnitSpinBox::SUnitSpinBox(QWidget* parent) : QSpinBox(parent)
{
    // One arrow step moves the ratio by a whole S unit, not by one dB.
    setSingleStep(DbPerSUnit);
}

void SUnitSpinBox::stepBy(int steps)
{
    // More S units is more noise: a lower ratio.
    QSpinBox::stepBy(-steps);
}

QAbstractSpinBox::StepEnabled SUnitSpinBox::stepEnabled() const
{
    // Up is enabled above the minimum because stepBy reverses it: up lowers the ratio.
    StepEnabled enabled = StepNone;
    if (value() > minimum())
        enabled |= StepUpEnabled;
    if (value() < maximum())
        enabled |= StepDownEnabled;
    return enabled;
}

QString SUnitSpinBox::textFromValue(int snrDb) const
{
    if (snrDb < 0)
        return QStringLiteral("S9+%1 dB").arg(-snrDb);
    const double units = noiseSUnits(snrDb);
    // A ratio that is not a whole number of S units gets one decimal, as in the header's "S7.3" at
    // 10 dB.
    const bool whole = snrDb % DbPerSUnit == 0;
    return QLatin1Char('S') + locale().toString(units, 'f', whole ? 0 : 1);
}

std::optional<int> SUnitSpinBox::parse(const QString& text) const
{
    QString t = text.trimmed();
    if (t.startsWith(QLatin1Char('S'), Qt::CaseInsensitive))
        t = t.mid(1).trimmed();
    bool ok = false;
    const qsizetype plus = t.indexOf(QLatin1Char('+'));
    if (plus >= 0) {
        // Only "9" may stand before the plus, so "S5+3" names no ratio.
        if (t.left(plus).trimmed() != QLatin1String("9"))
            return std::nullopt;
        QString above = t.mid(plus + 1).trimmed();
        if (above.endsWith(QLatin1String("dB"), Qt::CaseInsensitive))
            above.chop(2);
        const int db = above.trimmed().toInt(&ok);
        return ok ? std::optional<int>(-db) : std::nullopt;
    }
    const double units = locale().toDouble(t, &ok);
    // Non-finite numbers and readings beyond 1000 S units name no ratio, which keeps the
    // conversion's result in range.
    if (!ok || !std::isfinite(units) || std::abs(units) > 1000)
        return std::nullopt;
    return snrForNoiseSUnits(units);
}

int SUnitSpinBox::valueFromText(const QString& text) const
{
    return parse(text).value_or(value());
}

QValidator::State SUnitSpinBox::validate(QString& text, int&) const
{
    const std::optional<int> snr = parse(text);
    if (snr && *snr >= minimum() && *snr <= maximum())
        return QValidator::Acceptable;
    // Text that names no ratio, or one out of range, is Intermediate rather than Invalid, so
    // typing is never blocked; valueFromText then keeps the current value.
    return QValidator::Intermediate;
}

} // namespace piltrane
