#include "gui/mainwindow/SpeedControls.h"

#include "ui_TfrmCW.h"

#include "core/keying/AudioOutput.h"
#include "core/keying/ElementTiming.h"
#include "core/keying/KeyingSequencer.h"
#include "core/text/TextResources.h"
#include "gui/mainwindow/ControlHelpers.h"
#include "gui/mainwindow/MainWindowState.h"
#include "gui/mainwindow/WindowTexts.h"

namespace piltrane {

namespace {

constexpr int StandardToneHz = 666;
const QColor GreyText(128, 128, 128);

void setTextColour(QWidget* control, const QColor& colour)
{
    QPalette palette = control->palette();
    palette.setColor(control->foregroundRole(), colour);
    control->setPalette(palette);
}

} // namespace

SpeedControls::SpeedControls(Ui::TfrmCW& form, MainWindowState& state, KeyingSequencer& sequencer, AudioOutput& audio,
                             const TextResources& texts, QObject* parent)
    : QObject(parent), ui(form), m_state(state), m_sequencer(sequencer), m_audio(audio), m_texts(texts)
{
    connect(ui.spnTon, &SpinSliderEdit::changed, this, &SpeedControls::spnTonChange);
    connect(ui.spnTon, &SpinSliderEdit::doubleClicked, this, &SpeedControls::spnTonDblClick);
    connect(ui.spnBpm, &SpinSliderEdit::changed, this, &SpeedControls::spnBpmChange);
    connect(ui.spnWPM, &SpinSliderEdit::changed, this, &SpeedControls::spnWPMChange);
    connect(ui.spnDeltaWpM, &SpinSliderEdit::changed, this, &SpeedControls::spnDeltaWpMChange);
    connect(ui.spnFarnswWpm, &SpinSliderEdit::changed, this, &SpeedControls::spnFarnswWpmChange);
    connect(ui.ckbDeltaTempo, &QCheckBox::stateChanged, this, &SpeedControls::ckbDeltaTempoClick);
    connectChecked(ui.rbtBpm, this, &SpeedControls::rbtWpmClick);
    connectChecked(ui.rbtWpm, this, &SpeedControls::rbtWpmClick);
    connectChecked(ui.rbtTon1, this, &SpeedControls::rbtTon1Click);
    connectChecked(ui.rbtTon2, this, &SpeedControls::rbtTon2Click);
    connectChecked(ui.rbtTon3, this, &SpeedControls::rbtTon3Click);
    connectChecked(ui.rbtTon4, this, &SpeedControls::rbtTon4Click);
}

void SpeedControls::ComputeElementTimes()
{
    m_state.TimingBusy = true;
    RhythmInputs rhythm;
    rhythm.ratio = ui.spnRatio->value();
    rhythm.dashLength = ui.spnStrLg->value();
    rhythm.charSpace = ui.spnZA->value();
    rhythm.wordSpace = ui.spnWA->value();
    rhythm.farnsworth = ui.ckbLerngerecht->isChecked();
    rhythm.farnsworthSpeed = ui.spnFarnswBpm->value();
    const TimingResult result = piltrane::ComputeElementTimes(m_sequencer.EffectiveSpeed, rhythm);
    m_sequencer.rhythm = rhythm;
    m_sequencer.EffectiveSpeed = result.effectiveSpeed;
    m_sequencer.Times = result.times;
    if (result.charSpaceField)
        ui.spnZA->setValue(*result.charSpaceField);
    if (result.wordSpaceField)
        ui.spnWA->setValue(*result.wordSpaceField);
    m_state.TimingBusy = false;
}

void SpeedControls::ShowTargetSpeed(int lettersPerMinute)
{
    if (const std::optional<int> shown = piltrane::ShowTargetSpeed(lettersPerMinute, m_state.SpeedInWpm))
        ui.lblBpmSoll->setText(QString::number(*shown));
}

void SpeedControls::ShowVariationControls()
{
    const bool on = ui.ckbDeltaTempo->checkState() != Qt::Unchecked;
    ui.spnDeltaSek->setEnabled(on);
    ui.spnDeltaBpm->setEnabled(on);
    ui.spnDeltaWpM->setEnabled(on);
    const QColor colour = on ? QColor(Qt::black) : GreyText;
    setTextColour(ui.lblSekunden, colour);
    setTextColour(ui.ckbDeltaTempo, colour);
}

void SpeedControls::spnTonChange()
{
    m_sequencer.ReloadTone = true;
}

void SpeedControls::spnTonDblClick()
{
    ui.spnTon->setValue(StandardToneHz);
}

void SpeedControls::spnBpmChange()
{
    const int value = ui.spnBpm->value();
    if (value < 10)
        return;
    // While a run varies the speed by itself, the field only sets where the variation starts.
    if (ui.ckbDeltaTempo->checkState() != Qt::Unchecked && m_state.sessionState != SessionState::Idle)
        return;
    m_sequencer.EffectiveSpeed = value;
    ShowTargetSpeed(m_sequencer.EffectiveSpeed);
    m_sequencer.RecomputeTiming = true;
}

void SpeedControls::spnWPMChange()
{
    ui.spnBpm->setValue(wpmToLpm(ui.spnWPM->value()));
}

void SpeedControls::spnDeltaWpMChange()
{
    ui.spnDeltaBpm->setValue(wpmToLpm(ui.spnDeltaWpM->value()));
}

void SpeedControls::spnFarnswWpmChange()
{
    ui.spnFarnswBpm->setValue(wpmToLpm(ui.spnFarnswWpm->value()));
}

void SpeedControls::ckbDeltaTempoClick()
{
    if (ui.ckbDeltaTempo->checkState() != Qt::Checked)
        spnBpmChange();
    ShowVariationControls();
}

void SpeedControls::rbtWpmClick()
{
    const bool wpmChosen = ui.rbtWpm->isChecked();
    if (wpmChosen && (!m_state.SpeedInWpm || m_state.UpdatingControls)) {
        m_state.SpeedInWpm = true;
        ui.lblBpm->setBuddy(ui.spnWPM);
        setCaption(ui.lblBpmSollCpt, m_texts.LoadText(speedCaptionNumber(SetSpeedCaptionTag, true)));
        setCaption(ui.lblBpmIstCpt, m_texts.LoadText(speedCaptionNumber(ActualSpeedCaptionTag, true)));
        setCaption(ui.lblBpmWpm, m_texts.speedUnitCaption(true));
        ShowTargetSpeed(ui.spnBpm->value());
        ui.lblBpmIst->setText(QString::number(lpmToWpm(ui.lblBpmIst->text().toInt())));
        // Each WpM field writes five times its value back, so the BpM values become multiples of 5.
        ui.spnWPM->setValue(lpmToWpm(ui.spnBpm->value()));
        ui.spnDeltaWpM->setValue(lpmToWpm(ui.spnDeltaBpm->value()));
        ui.spnFarnswWpm->setValue(lpmToWpm(ui.spnFarnswBpm->value()));
        for (QWidget* shown : {ui.spnWPM, ui.spnDeltaWpM, ui.spnFarnswWpm, ui.spnFrnStdWpM})
            shown->show();
        for (QWidget* hidden : {ui.spnBpm, ui.spnDeltaBpm, ui.spnFarnswBpm, ui.spnFrnStdBpM})
            hidden->hide();
    } else if ((!wpmChosen && m_state.SpeedInWpm) || m_state.UpdatingControls) {
        m_state.SpeedInWpm = false;
        ui.lblBpm->setBuddy(ui.spnBpm);
        setCaption(ui.lblBpmSollCpt, m_texts.LoadText(speedCaptionNumber(SetSpeedCaptionTag, false)));
        setCaption(ui.lblBpmIstCpt, m_texts.LoadText(speedCaptionNumber(ActualSpeedCaptionTag, false)));
        setCaption(ui.lblBpmWpm, m_texts.speedUnitCaption(false));
        ShowTargetSpeed(m_sequencer.EffectiveSpeed);
        ui.lblBpmIst->setText(QString::number(wpmToLpm(ui.lblBpmIst->text().toInt())));
        for (QWidget* shown : {ui.spnBpm, ui.spnDeltaBpm, ui.spnFarnswBpm, ui.spnFrnStdBpM})
            shown->show();
        for (QWidget* hidden : {ui.spnWPM, ui.spnDeltaWpM, ui.spnFarnswWpm, ui.spnFrnStdWpM})
            hidden->hide();
    }
}

void SpeedControls::rbtTon1Click()
{
    m_audio.setTimbre(Timbre::Sine);
}

void SpeedControls::rbtTon2Click()
{
    m_audio.setTimbre(Timbre::Triangle);
}

void SpeedControls::rbtTon3Click()
{
    m_audio.setTimbre(Timbre::Sawtooth);
}

void SpeedControls::rbtTon4Click()
{
    m_audio.setTimbre(Timbre::Rect);
}

} // namespace piltrane
