/*
 * Passes the main form's speed, tone and timbre controls straight to the keying sequencer and the
 * audio output, reading the rhythm from the form's fields. Most handlers only set sequencer flags
 * (ReloadTone, RecomputeTiming) that the sequencer acts on later. ComputeElementTimes instead
 * computes the timing at once and writes any computed spacing back into the form. Each
 * words-per-minute handler only writes its letters-per-minute twin, whose handler does the work.
 * MainWindowState carries the speed unit, the session state and the TimingBusy and
 * UpdatingControls flags that these handlers share.
 */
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

// The tone a double-click on the tone field restores.
constexpr int StandardToneHz = 666;
const QColor GreyText(128, 128, 128);

// Replaces only the colour of the control's foreground role and keeps the rest of its palette.
void setTextColour(QWidget* control, const QColor& colour)
{
    QPalette palette = control->palette();
    palette.setColor(control->foregroundRole(), colour);
    control->setPalette(palette);
}

} // namespace

SpeedControls::SpeedControls(Ui::TfrmCW& form, MainWindowState& state, KeyingSequencer& sequencer, AudioOutput& audio,
                             const TextResources& texts, QObject* parent)
    : QObject(parent), m_ui(form), m_state(state), m_sequencer(sequencer), m_audio(audio), m_texts(texts)
{
    connect(m_ui.spnTon, &SpinSliderEdit::changed, this, &SpeedControls::spnTonChange);
    connect(m_ui.spnTon, &SpinSliderEdit::doubleClicked, this, &SpeedControls::spnTonDblClick);
    connect(m_ui.spnBpm, &SpinSliderEdit::changed, this, &SpeedControls::spnBpmChange);
    connect(m_ui.spnWPM, &SpinSliderEdit::changed, this, &SpeedControls::spnWPMChange);
    connect(m_ui.spnDeltaWpM, &SpinSliderEdit::changed, this, &SpeedControls::spnDeltaWpMChange);
    connect(m_ui.spnFarnswWpm, &SpinSliderEdit::changed, this, &SpeedControls::spnFarnswWpmChange);
    connect(m_ui.ckbDeltaTempo, &QCheckBox::stateChanged, this, &SpeedControls::ckbDeltaTempoClick);
    connectChecked(m_ui.rbtBpm, this, &SpeedControls::rbtWpmClick);
    connectChecked(m_ui.rbtWpm, this, &SpeedControls::rbtWpmClick);
    connectChecked(m_ui.rbtTon1, this, &SpeedControls::rbtTon1Click);
    connectChecked(m_ui.rbtTon2, this, &SpeedControls::rbtTon2Click);
    connectChecked(m_ui.rbtTon3, this, &SpeedControls::rbtTon3Click);
    connectChecked(m_ui.rbtTon4, this, &SpeedControls::rbtTon4Click);
}

void SpeedControls::ComputeElementTimes()
{
    // TimingBusy stays set while spnZA and spnWA are written below, so any handler that runs from
    // those writes can tell a computation is under way.
    m_state.TimingBusy = true;
    RhythmInputs rhythm;
    rhythm.ratio = m_ui.spnRatio->value();
    rhythm.dashLength = m_ui.spnStrLg->value();
    rhythm.charSpace = m_ui.spnZA->value();
    rhythm.wordSpace = m_ui.spnWA->value();
    rhythm.farnsworth = m_ui.ckbLerngerecht->isChecked();
    rhythm.farnsworthSpeed = m_ui.spnFarnswBpm->value();
    // The current effective speed goes in, and the result replaces it along with the rhythm and
    // the element times.
    const TimingResult result = piltrane::ComputeElementTimes(m_sequencer.EffectiveSpeed, rhythm);
    m_sequencer.rhythm = rhythm;
    m_sequencer.EffectiveSpeed = result.effectiveSpeed;
    m_sequencer.Times = result.times;
    // The spacing fields are written only when the computation returns a value for them.
    if (result.charSpaceField)
        m_ui.spnZA->setValue(*result.charSpaceField);
    if (result.wordSpaceField)
        m_ui.spnWA->setValue(*result.wordSpaceField);
    m_state.TimingBusy = false;
}

void SpeedControls::ShowTargetSpeed(int lettersPerMinute)
{
    // When the helper returns nothing, the label keeps its old text.
    if (const std::optional<int> shown = piltrane::ShowTargetSpeed(lettersPerMinute, m_state.SpeedInWpm))
        m_ui.lblBpmSoll->setText(QString::number(*shown));
}

void SpeedControls::ShowVariationControls()
{
    // Every state other than unchecked, partly checked included, counts as on.
    const bool on = m_ui.ckbDeltaTempo->checkState() != Qt::Unchecked;
    m_ui.spnDeltaSek->setEnabled(on);
    m_ui.spnDeltaBpm->setEnabled(on);
    m_ui.spnDeltaWpM->setEnabled(on);
    const QColor colour = on ? QColor(Qt::black) : GreyText;
    setTextColour(m_ui.lblSekunden, colour);
    setTextColour(m_ui.ckbDeltaTempo, colour);
}

void SpeedControls::spnTonChange()
{
    // Only flags the sequencer; the sequencer loads the new tone itself.
    m_sequencer.ReloadTone = true;
}

void SpeedControls::spnTonDblClick()
{
    m_ui.spnTon->setValue(StandardToneHz);
}

void SpeedControls::spnBpmChange()
{
    const int value = m_ui.spnBpm->value();
    // Values below 10 are ignored, so a partly typed number such as 1, on the way to 120, changes
    // nothing.
    if (value < 10)
        return;
    // While a run varies the speed by itself, the field only sets where the variation starts.
    if (m_ui.ckbDeltaTempo->checkState() != Qt::Unchecked && m_state.sessionState != SessionState::Idle)
        return;
    // The sequencer's speed, the target label and the timing flag are updated together, so the
    // next element is keyed at the new speed.
    m_sequencer.EffectiveSpeed = value;
    ShowTargetSpeed(m_sequencer.EffectiveSpeed);
    m_sequencer.RecomputeTiming = true;
}

void SpeedControls::spnWPMChange()
{
    m_ui.spnBpm->setValue(wpmToLpm(m_ui.spnWPM->value()));
}

void SpeedControls::spnDeltaWpMChange()
{
    m_ui.spnDeltaBpm->setValue(wpmToLpm(m_ui.spnDeltaWpM->value()));
}

void SpeedControls::spnFarnswWpmChange()
{
    m_ui.spnFarnswBpm->setValue(wpmToLpm(m_ui.spnFarnswWpm->value()));
}

void SpeedControls::ckbDeltaTempoClick()
{
    // Once the box is no longer checked, the field's speed is applied again through spnBpmChange,
    // which takes it when the box is unchecked or no run is going on.
    if (m_ui.ckbDeltaTempo->checkState() != Qt::Checked)
        spnBpmChange();
    ShowVariationControls();
}

void SpeedControls::rbtWpmClick()
{
    const bool wpmChosen = m_ui.rbtWpm->isChecked();
    // The words branch runs only when the unit actually changes, unless UpdatingControls forces a
    // full refresh of captions and fields.
    if (wpmChosen && (!m_state.SpeedInWpm || m_state.UpdatingControls)) {
        m_state.SpeedInWpm = true;
        m_ui.lblBpm->setBuddy(m_ui.spnWPM);
        setCaption(m_ui.lblBpmSollCpt, m_texts.LoadText(speedCaptionNumber(SetSpeedCaptionTag, true)));
        setCaption(m_ui.lblBpmIstCpt, m_texts.LoadText(speedCaptionNumber(ActualSpeedCaptionTag, true)));
        setCaption(m_ui.lblBpmWpm, m_texts.speedUnitCaption(true));
        ShowTargetSpeed(m_ui.spnBpm->value());
        // The actual-speed label is converted from its own text, so it switches unit along with
        // the captions.
        m_ui.lblBpmIst->setText(QString::number(lpmToWpm(m_ui.lblBpmIst->text().toInt())));
        // Each WpM field writes five times its value back, so the BpM values become multiples of 5.
        m_ui.spnWPM->setValue(lpmToWpm(m_ui.spnBpm->value()));
        m_ui.spnDeltaWpM->setValue(lpmToWpm(m_ui.spnDeltaBpm->value()));
        m_ui.spnFarnswWpm->setValue(lpmToWpm(m_ui.spnFarnswBpm->value()));
        // All four field pairs swap visibility, the preferences page's standard Farnsworth pair
        // included.
        for (QWidget* shown : {m_ui.spnWPM, m_ui.spnDeltaWpM, m_ui.spnFarnswWpm, m_ui.spnFrnStdWpM})
            shown->show();
        for (QWidget* hidden : {m_ui.spnBpm, m_ui.spnDeltaBpm, m_ui.spnFarnswBpm, m_ui.spnFrnStdBpM})
            hidden->hide();
    } else if ((!wpmChosen && m_state.SpeedInWpm) || m_state.UpdatingControls) {
        m_state.SpeedInWpm = false;
        m_ui.lblBpm->setBuddy(m_ui.spnBpm);
        setCaption(m_ui.lblBpmSollCpt, m_texts.LoadText(speedCaptionNumber(SetSpeedCaptionTag, false)));
        setCaption(m_ui.lblBpmIstCpt, m_texts.LoadText(speedCaptionNumber(ActualSpeedCaptionTag, false)));
        setCaption(m_ui.lblBpmWpm, m_texts.speedUnitCaption(false));
        ShowTargetSpeed(m_sequencer.EffectiveSpeed);
        // Converts the actual-speed label back from words to letters, mirroring the words branch.
        m_ui.lblBpmIst->setText(QString::number(wpmToLpm(m_ui.lblBpmIst->text().toInt())));
        for (QWidget* shown : {m_ui.spnBpm, m_ui.spnDeltaBpm, m_ui.spnFarnswBpm, m_ui.spnFrnStdBpM})
            shown->show();
        for (QWidget* hidden : {m_ui.spnWPM, m_ui.spnDeltaWpM, m_ui.spnFarnswWpm, m_ui.spnFrnStdWpM})
            hidden->hide();
    }
}

void SpeedControls::rbtTon1Click()
{
    // Only the audio changes; unlike the preferences page, nothing is written to a model here.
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
