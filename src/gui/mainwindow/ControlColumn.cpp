#include "gui/mainwindow/ControlColumn.h"

#include "core/keying/ElementTiming.h"
#include "core/keying/SpeedPresets.h"
#include "core/settings/PracticeSettings.h"
#include "core/session/TrainerEngine.h"
#include "core/text/TextResources.h"
#include "gui/mainwindow/ControlHelpers.h"
#include "gui/mainwindow/KeyPicture.h"
#include "gui/shell/WindowTexts.h"
#include "gui/widgets/CheckStateSignal.h"
#include "gui/widgets/SpinSliderEdit.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

#include <algorithm>

namespace piltrane {

ControlColumn::ControlColumn(const ControlColumnWidgets& widgets, TrainerEngine& engine, const TextResources& texts,
                             QObject* parent)
    : WindowArea(parent), m_w(widgets), m_engine(engine), m_texts(texts)
{
    connect(m_w.spnTon, &SpinSliderEdit::changed, this, &ControlColumn::spnTonChange);
    connect(m_w.spnTon, &SpinSliderEdit::doubleClicked, this, &ControlColumn::spnTonDblClick);
    connect(m_w.spnBpm, &SpinSliderEdit::changed, this, &ControlColumn::spnBpmChange);
    connect(m_w.spnWPM, &SpinSliderEdit::changed, this, &ControlColumn::spnWPMChange);
    connect(m_w.spnDeltaBpm, &SpinSliderEdit::changed, this, &ControlColumn::writeModel);
    connect(m_w.spnDeltaWpM, &SpinSliderEdit::changed, this, &ControlColumn::spnDeltaWpMChange);
    connect(m_w.spnDeltaSek, &SpinSliderEdit::changed, this, &ControlColumn::writeModel);
    connect(m_w.spnDeltaSek, &SpinSliderEdit::doubleClicked, this, &ControlColumn::spnDeltaSekDblClick);
    for (SpinSliderEdit* field : {m_w.spnBpm, m_w.spnWPM, m_w.spnDeltaBpm, m_w.spnDeltaWpM})
        connect(field, &SpinSliderEdit::doubleClicked, this, [this, field] { spnBpmDblClick(field); });
    connectCheckStateChanged(m_w.ckbDeltaTempo, this, &ControlColumn::ckbDeltaTempoClick);
    connect(m_w.btnStart, &QPushButton::clicked, this, &ControlColumn::startClicked);
    connect(m_w.btnFertig, &QPushButton::clicked, this, &ControlColumn::abortClicked);
    connect(m_w.btnExit, &QPushButton::clicked, this, &ControlColumn::exitClicked);
    connect(m_w.btnHelp, &QPushButton::clicked, this, &ControlColumn::helpClicked);
    connect(m_w.btnAbout, &QPushButton::clicked, this, &ControlColumn::aboutClicked);
    writeModel();
}

void ControlColumn::writeModel() const
{
    PracticeModel& model = m_engine.model();
    model.setSpeed(m_w.spnBpm->value());
    model.setTone(m_w.spnTon->value());
    model.setVariationMode(SpeedVariationModeFromTriState(triStateOf(m_w.ckbDeltaTempo)));
    model.setVariationTarget(m_w.spnDeltaBpm->value());
    model.setVariationPeriod(m_w.spnDeltaSek->value());
}

void ControlColumn::loadSettings(const PracticeSettings&)
{
    // Taken first: each field's handler writes the whole column back into the model.
    const PracticeModel& model = m_engine.model();
    const int speed = model.speed();
    const int target = model.variationTarget();
    const int period = model.variationPeriod();
    const int tone = model.tone();
    const TriState variation = TriStateFromSpeedVariationMode(model.variationMode());
    m_w.spnBpm->setValue(speed);
    // When the words-per-minute twin changes, its handler rounds the speed to five times its value.
    m_w.spnWPM->setValue(lpmToWpm(m_w.spnBpm->value()));
    m_w.spnDeltaBpm->setValue(target);
    m_w.spnDeltaSek->setValue(period);
    m_w.spnTon->setValue(tone);
    setTriState(m_w.ckbDeltaTempo, variation);
    writeModel();
}

int ControlColumn::setSpeed() const
{
    return m_w.spnBpm->value();
}

void ControlColumn::clampSpeed()
{
    const int speed = SpeedRange.clamp(m_w.spnBpm->value());
    if (speed != m_w.spnBpm->value())
        m_w.spnBpm->setValue(speed);
}

void ControlColumn::ShowVariationControls()
{
    const bool on = m_w.ckbDeltaTempo->checkState() != Qt::Unchecked;
    setEnabled({m_w.spnDeltaSek, m_w.spnDeltaBpm, m_w.spnDeltaWpM}, on);
    const QColor colour = on ? windowText() : greyText();
    setTextColour(m_w.lblSekunden, colour);
    setTextColour(m_w.ckbDeltaTempo, colour);
}

void ControlColumn::showSpeedUnit(bool wpm)
{
    m_w.lblBpm->setBuddy(wpm ? m_w.spnWPM : m_w.spnBpm);
    setCaption(m_w.lblBpmWpm, m_texts.speedUnitCaption(wpm));
    if (wpm) {
        // Each WpM field writes five times its value back, so the BpM values become multiples of 5.
        m_w.spnWPM->setValue(lpmToWpm(m_w.spnBpm->value()));
        m_w.spnDeltaWpM->setValue(lpmToWpm(m_w.spnDeltaBpm->value()));
    }
    m_w.spnWPM->setVisible(wpm);
    m_w.spnDeltaWpM->setVisible(wpm);
    m_w.spnBpm->setVisible(!wpm);
    m_w.spnDeltaBpm->setVisible(!wpm);
}

void ControlColumn::setStartCaption(const QString& caption)
{
    m_w.btnStart->setText(caption);
}

void ControlColumn::disableStartAndExit()
{
    setEnabled({m_w.btnExit, m_w.btnStart}, false);
}

bool ControlColumn::helpEnabled() const
{
    return m_w.btnHelp->isEnabled();
}

void ControlColumn::applySessionState(const SessionView& view)
{
    setStartCaption(m_texts.startButtonCaption(view.state));
    switch (view.state) {
    case SessionState::Running:
        m_w.btnFertig->setEnabled(true);
        setEnabled({m_w.btnHelp, m_w.btnAbout}, false);
        break;
    case SessionState::Paused:
        setEnabled({m_w.btnFertig, m_w.btnHelp, m_w.btnAbout}, true);
        break;
    case SessionState::Idle:
        m_w.btnFertig->setEnabled(false);
        setEnabled({m_w.btnHelp, m_w.btnAbout, m_w.btnExit, m_w.btnStart}, true);
        break;
    }
}

void ControlColumn::spnTonChange()
{
    writeModel();
    m_engine.toneChanged();
}

void ControlColumn::spnTonDblClick()
{
    m_w.spnTon->setValue(ToneRange.standard);
}

void ControlColumn::spnBpmChange()
{
    writeModel();
    m_engine.setSpeedChanged(m_w.spnBpm->value());
}

void ControlColumn::spnWPMChange()
{
    m_w.spnBpm->setValue(wpmToLpm(m_w.spnWPM->value()));
}

void ControlColumn::spnBpmDblClick(SpinSliderEdit* clicked)
{
    const bool setSpeedField = clicked == m_w.spnBpm || clicked == m_w.spnWPM;
    SpinSliderEdit* lpmField = setSpeedField ? m_w.spnBpm : m_w.spnDeltaBpm;
    SpinSliderEdit* wpmField = setSpeedField ? m_w.spnWPM : m_w.spnDeltaWpM;
    lpmField->setValue(nextSpeedPreset(lpmField->value()));
    // The twin follows even while hidden, so switching units shows the preset.
    wpmField->setValue(lpmField->value() / 5);
}

void ControlColumn::spnDeltaSekDblClick()
{
    m_w.spnDeltaSek->setValue(VariationPeriodRange.standard);
}

void ControlColumn::spnDeltaWpMChange()
{
    m_w.spnDeltaBpm->setValue(wpmToLpm(m_w.spnDeltaWpM->value()));
}

void ControlColumn::ckbDeltaTempoClick()
{
    writeModel();
    if (m_w.ckbDeltaTempo->checkState() != Qt::Checked)
        spnBpmChange();
    ShowVariationControls();
}

} // namespace piltrane
