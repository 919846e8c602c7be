/*
 * Edits the band conditions as spin boxes and check boxes: noise, fading, an interfering station,
 * static crashes, flutter, chirp and an irregular fist. The constructor clamps every field to the
 * range the settings define and links the two views of the signal-to-noise ratio. It then fills in
 * the defaults through setValues(). setValues() and values() copy a BandConditionValues in and out
 * field by field. The dialog keeps the overall `On` switch untouched in m_on, because it has no
 * control for it. enableParts() runs after each check box toggles, so a part's fields can be
 * edited only while that part is on.
 */
#include "gui/audioexport/BandConditionsDialog.h"

#include "ui_BandConditionsDialog.h"

#include "gui/widgets/SUnitSpinBox.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QPushButton>
#include <QSpinBox>

#include <cmath>

namespace piltrane {

namespace {

void setRange(QSpinBox* spin, BandConditionRange range)
{
    // Every range here is whole numbers. A value set outside it is clamped by QSpinBox, so stored
    // settings out of range come back clamped from values().
    spin->setRange(range.min, range.max);
}

} // namespace

BandConditionsDialog::BandConditionsDialog(QWidget* parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::BandConditionsDialog>())
{
    m_ui->setupUi(this);
    setRange(m_ui->spnSnr, SnrRangeDb);
    // The same ratio on an S meter: each field follows the other.
    setRange(m_ui->spnNoiseS, SnrRangeDb);
    // The two links cannot loop: QSpinBox emits valueChanged only when the value really changes,
    // so the echo back stops at once.
    connect(m_ui->spnSnr, &QSpinBox::valueChanged, m_ui->spnNoiseS, &QSpinBox::setValue);
    connect(m_ui->spnNoiseS, &QSpinBox::valueChanged, m_ui->spnSnr, &QSpinBox::setValue);
    setRange(m_ui->spnBandwidth, BandwidthRangeHz);
    m_ui->spnBandwidth->setSingleStep(50);
    setRange(m_ui->spnFadingDepth, FadingDepthRangeDb);
    setRange(m_ui->spnFadingPeriod, FadingPeriodRangeS);
    setRange(m_ui->spnQrmOffset, QrmOffsetRangeHz);
    m_ui->spnQrmOffset->setSingleStep(10);
    setRange(m_ui->spnQrmWpm, QrmWpmRange);
    setRange(m_ui->spnQrmLevel, QrmLevelRangeDb);
    setRange(m_ui->spnQrnRate, QrnRatePerMinRange);
    setRange(m_ui->spnQrnLevel, QrnLevelRangeDb);
    setRange(m_ui->spnFlutterRate, FlutterRateRangeHz);
    setRange(m_ui->spnFlutterDepth, FlutterDepthRangePct);
    m_ui->spnFlutterDepth->setSingleStep(5);
    setRange(m_ui->spnChirpHz, ChirpRangeHz);
    m_ui->spnChirpHz->setSingleStep(5);
    setRange(m_ui->spnChirpSettle, ChirpSettleRangeMs);
    m_ui->spnChirpSettle->setSingleStep(5);
    setRange(m_ui->spnFistDeviation, FistDeviationRangePct);
    // The ratio is kept in tenths and shown as the ratio itself.
    m_ui->spnFistRatio->setRange(FistRatioRangeTenths.min / 10.0, FistRatioRangeTenths.max / 10.0);
    setRange(m_ui->spnFistLetterGap, FistLetterGapRangePct);
    m_ui->spnFistLetterGap->setSingleStep(10);
    connect(m_ui->btnBandOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_ui->btnBandCancel, &QPushButton::clicked, this, &QDialog::reject);
    // The constructor connects seven check boxes, the same seven parts that enableParts()
    // switches.
    for (QCheckBox* part :
         {m_ui->ckbNoise, m_ui->ckbFading, m_ui->ckbQrm, m_ui->ckbQrn, m_ui->ckbFlutter, m_ui->ckbChirp, m_ui->ckbFist})
        connect(part, &QCheckBox::toggled, this, &BandConditionsDialog::enableParts);
    // Empty values give the defaults of BandConditionValues, and also set which fields start
    // enabled.
    setValues({});
}

BandConditionsDialog::~BandConditionsDialog() = default;

void BandConditionsDialog::setValues(const BandConditionValues& v)
{
    // Kept only to be given back by values(); no control shows it.
    m_on = v.On;
    m_ui->ckbNoise->setChecked(v.Noise);
    // This also moves spnNoiseS through the link made in the constructor.
    m_ui->spnSnr->setValue(v.SnrDb);
    m_ui->spnBandwidth->setValue(v.BandwidthHz);
    m_ui->ckbFading->setChecked(v.Fading);
    m_ui->spnFadingDepth->setValue(v.FadingDepthDb);
    m_ui->spnFadingPeriod->setValue(v.FadingPeriodS);
    m_ui->ckbQrm->setChecked(v.Qrm);
    m_ui->spnQrmOffset->setValue(v.QrmOffsetHz);
    m_ui->spnQrmWpm->setValue(v.QrmWpm);
    m_ui->spnQrmLevel->setValue(v.QrmLevelDb);
    m_ui->ckbQrn->setChecked(v.Qrn);
    m_ui->spnQrnRate->setValue(v.QrnRatePerMin);
    m_ui->spnQrnLevel->setValue(v.QrnLevelDb);
    m_ui->ckbFlutter->setChecked(v.Flutter);
    m_ui->spnFlutterRate->setValue(v.FlutterRateHz);
    m_ui->spnFlutterDepth->setValue(v.FlutterDepthPct);
    m_ui->ckbChirp->setChecked(v.Chirp);
    m_ui->spnChirpHz->setValue(v.ChirpHz);
    m_ui->spnChirpSettle->setValue(v.ChirpSettleMs);
    m_ui->ckbFist->setChecked(v.Fist);
    m_ui->spnFistDeviation->setValue(v.FistDeviationPct);
    // Tenths to the ratio shown: 25 becomes 2.5.
    m_ui->spnFistRatio->setValue(v.FistRatioTenths / 10.0);
    m_ui->spnFistLetterGap->setValue(v.FistLetterGapPct);
    // setChecked emits toggled only when the state changes. A box that already had the new state
    // would leave its fields as they were without this call.
    enableParts();
}

BandConditionValues BandConditionsDialog::values() const
{
    BandConditionValues v;
    v.On = m_on;
    v.Noise = m_ui->ckbNoise->isChecked();
    v.SnrDb = m_ui->spnSnr->value();
    v.BandwidthHz = m_ui->spnBandwidth->value();
    v.Fading = m_ui->ckbFading->isChecked();
    v.FadingDepthDb = m_ui->spnFadingDepth->value();
    v.FadingPeriodS = m_ui->spnFadingPeriod->value();
    v.Qrm = m_ui->ckbQrm->isChecked();
    v.QrmOffsetHz = m_ui->spnQrmOffset->value();
    v.QrmWpm = m_ui->spnQrmWpm->value();
    v.QrmLevelDb = m_ui->spnQrmLevel->value();
    v.Qrn = m_ui->ckbQrn->isChecked();
    v.QrnRatePerMin = m_ui->spnQrnRate->value();
    v.QrnLevelDb = m_ui->spnQrnLevel->value();
    v.Flutter = m_ui->ckbFlutter->isChecked();
    v.FlutterRateHz = m_ui->spnFlutterRate->value();
    v.FlutterDepthPct = m_ui->spnFlutterDepth->value();
    v.Chirp = m_ui->ckbChirp->isChecked();
    v.ChirpHz = m_ui->spnChirpHz->value();
    v.ChirpSettleMs = m_ui->spnChirpSettle->value();
    v.Fist = m_ui->ckbFist->isChecked();
    v.FistDeviationPct = m_ui->spnFistDeviation->value();
    // lround undoes floating-point error: 2.5 × 10 may come out as 24.999…, which plain truncation
    // would turn into 24, while lround gives 25.
    v.FistRatioTenths = int(std::lround(m_ui->spnFistRatio->value() * 10));
    v.FistLetterGapPct = m_ui->spnFistLetterGap->value();
    return v;
}

void BandConditionsDialog::enableParts()
{
    // Noise also governs the bandwidth field, so all three noise controls are grayed out together.
    const bool noise = m_ui->ckbNoise->isChecked();
    const bool fading = m_ui->ckbFading->isChecked();
    const bool qrm = m_ui->ckbQrm->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{m_ui->lblSnr, m_ui->spnSnr, m_ui->lblNoiseS, m_ui->spnNoiseS,
                                                      m_ui->lblBandwidth, m_ui->spnBandwidth})
        w->setEnabled(noise);
    for (QWidget* w : std::initializer_list<QWidget*>{m_ui->lblFadingDepth, m_ui->spnFadingDepth, m_ui->lblFadingPeriod,
                                                      m_ui->spnFadingPeriod})
        w->setEnabled(fading);
    for (QWidget* w : std::initializer_list<QWidget*>{m_ui->lblQrmOffset, m_ui->spnQrmOffset, m_ui->lblQrmWpm,
                                                      m_ui->spnQrmWpm, m_ui->lblQrmLevel, m_ui->spnQrmLevel})
        w->setEnabled(qrm);
    const bool qrn = m_ui->ckbQrn->isChecked();
    for (QWidget* w :
         std::initializer_list<QWidget*>{m_ui->lblQrnRate, m_ui->spnQrnRate, m_ui->lblQrnLevel, m_ui->spnQrnLevel})
        w->setEnabled(qrn);
    const bool flutter = m_ui->ckbFlutter->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{m_ui->lblFlutterRate, m_ui->spnFlutterRate, m_ui->lblFlutterDepth,
                                                      m_ui->spnFlutterDepth})
        w->setEnabled(flutter);
    const bool chirp = m_ui->ckbChirp->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{m_ui->lblChirpHz, m_ui->spnChirpHz, m_ui->lblChirpSettle,
                                                      m_ui->spnChirpSettle})
        w->setEnabled(chirp);
    // The last group, the fist's timing figures, follows its own check box like the others.
    const bool fist = m_ui->ckbFist->isChecked();
    for (QWidget* w :
         std::initializer_list<QWidget*>{m_ui->lblFistDeviation, m_ui->spnFistDeviation, m_ui->lblFistRatio,
                                         m_ui->spnFistRatio, m_ui->lblFistLetterGap, m_ui->spnFistLetterGap})
        w->setEnabled(fist);
}

} // namespace piltrane
