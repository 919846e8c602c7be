#include "gui/audioexport/BandConditionsDialog.h"

#include "ui_BandConditionsDialog.h"

#include <QCheckBox>
#include <QPushButton>
#include <QSpinBox>

namespace piltrane {

namespace {

void setRange(QSpinBox* spin, BandConditionRange range)
{
    spin->setRange(range.min, range.max);
}

} // namespace

BandConditionsDialog::BandConditionsDialog(QWidget* parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::BandConditionsDialog>())
{
    m_ui->setupUi(this);
    setRange(m_ui->spnSnr, SnrRangeDb);
    setRange(m_ui->spnBandwidth, BandwidthRangeHz);
    m_ui->spnBandwidth->setSingleStep(50);
    setRange(m_ui->spnFadingDepth, FadingDepthRangeDb);
    setRange(m_ui->spnFadingPeriod, FadingPeriodRangeS);
    setRange(m_ui->spnQrmOffset, QrmOffsetRangeHz);
    m_ui->spnQrmOffset->setSingleStep(10);
    setRange(m_ui->spnQrmWpm, QrmWpmRange);
    setRange(m_ui->spnQrmLevel, QrmLevelRangeDb);
    connect(m_ui->btnBandOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_ui->btnBandCancel, &QPushButton::clicked, this, &QDialog::reject);
    for (QCheckBox* part : {m_ui->ckbNoise, m_ui->ckbFading, m_ui->ckbQrm})
        connect(part, &QCheckBox::toggled, this, &BandConditionsDialog::enableParts);
    setValues({});
}

BandConditionsDialog::~BandConditionsDialog() = default;

void BandConditionsDialog::setValues(const BandConditionValues& v)
{
    m_on = v.On;
    m_ui->ckbNoise->setChecked(v.Noise);
    m_ui->spnSnr->setValue(v.SnrDb);
    m_ui->spnBandwidth->setValue(v.BandwidthHz);
    m_ui->ckbFading->setChecked(v.Fading);
    m_ui->spnFadingDepth->setValue(v.FadingDepthDb);
    m_ui->spnFadingPeriod->setValue(v.FadingPeriodS);
    m_ui->ckbQrm->setChecked(v.Qrm);
    m_ui->spnQrmOffset->setValue(v.QrmOffsetHz);
    m_ui->spnQrmWpm->setValue(v.QrmWpm);
    m_ui->spnQrmLevel->setValue(v.QrmLevelDb);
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
    return v;
}

void BandConditionsDialog::enableParts()
{
    const bool noise = m_ui->ckbNoise->isChecked();
    const bool fading = m_ui->ckbFading->isChecked();
    const bool qrm = m_ui->ckbQrm->isChecked();
    for (QWidget* w :
         std::initializer_list<QWidget*>{m_ui->lblSnr, m_ui->spnSnr, m_ui->lblBandwidth, m_ui->spnBandwidth})
        w->setEnabled(noise);
    for (QWidget* w : std::initializer_list<QWidget*>{m_ui->lblFadingDepth, m_ui->spnFadingDepth, m_ui->lblFadingPeriod,
                                                      m_ui->spnFadingPeriod})
        w->setEnabled(fading);
    for (QWidget* w : std::initializer_list<QWidget*>{m_ui->lblQrmOffset, m_ui->spnQrmOffset, m_ui->lblQrmWpm,
                                                      m_ui->spnQrmWpm, m_ui->lblQrmLevel, m_ui->spnQrmLevel})
        w->setEnabled(qrm);
}

} // namespace piltrane
