/*
 * Binds the right-hand column's fields and buttons to the engine's practice model in both
 * directions. Each field's change handler writes its value into the model and, for tone and speed,
 * tells the engine itself. The model's changed signal comes back through followModel, which
 * redraws the fields through showModel with their signals blocked. showModel skips the field named
 * in m_editing, so what the learner is typing stays as typed. WpM fields never write the model
 * themselves; they set their BpM twin. The session state only switches the Start caption and which
 * buttons are enabled.
 */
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
#include <QScopedValueRollback>
#include <QSignalBlocker>

#include <algorithm>

namespace piltrane {

// The four speed fields share one double-click handler that is told which field was clicked. The
// closing showModel fills the fields from the model without running any of their handlers.
ControlColumn::ControlColumn(const ControlColumnWidgets& widgets, TrainerEngine& engine, const TextResources& texts,
                             QObject* parent)
    : WindowArea(parent), m_w(widgets), m_engine(engine), m_texts(texts)
{
    connect(m_w.spnTon, &SpinSliderEdit::changed, this, &ControlColumn::spnTonChange);
    connect(m_w.spnTon, &SpinSliderEdit::doubleClicked, this, &ControlColumn::spnTonDblClick);
    connect(m_w.spnBpm, &SpinSliderEdit::changed, this, &ControlColumn::spnBpmChange);
    connect(m_w.spnWPM, &SpinSliderEdit::changed, this, &ControlColumn::spnWPMChange);
    connect(m_w.spnDeltaBpm, &SpinSliderEdit::changed, this, &ControlColumn::spnDeltaBpmChange);
    connect(m_w.spnDeltaWpM, &SpinSliderEdit::changed, this, &ControlColumn::spnDeltaWpMChange);
    connect(m_w.spnDeltaSek, &SpinSliderEdit::changed, this, &ControlColumn::spnDeltaSekChange);
    connect(m_w.spnDeltaSek, &SpinSliderEdit::doubleClicked, this, &ControlColumn::spnDeltaSekDblClick);
    for (SpinSliderEdit* field : {m_w.spnBpm, m_w.spnWPM, m_w.spnDeltaBpm, m_w.spnDeltaWpM})
        connect(field, &SpinSliderEdit::doubleClicked, this, [this, field] { spnBpmDblClick(field); });
    connectCheckStateChanged(m_w.ckbDeltaTempo, this, &ControlColumn::ckbDeltaTempoClick);
    connect(m_w.btnStart, &QPushButton::clicked, this, &ControlColumn::startClicked);
    connect(m_w.btnFertig, &QPushButton::clicked, this, &ControlColumn::abortClicked);
    connect(m_w.btnExit, &QPushButton::clicked, this, &ControlColumn::exitClicked);
    connect(m_w.btnHelp, &QPushButton::clicked, this, &ControlColumn::helpClicked);
    connect(m_w.btnAbout, &QPushButton::clicked, this, &ControlColumn::aboutClicked);
    connect(&m_engine.model(), &PracticeModel::changed, this, &ControlColumn::followModel);
    showModel();
}

void ControlColumn::loadSettings(const PracticeSettings&)
{
    // The old field values have to be compared before showModel overwrites them quietly. After
    // that the difference is gone, so this method tells the engine what the handlers would have
    // told it.
    const PracticeModel& model = m_engine.model();
    // What the fields' handlers do for a value other than the one shown.
    const bool newTone = m_w.spnTon->value() != model.tone();
    const bool newSpeed = m_w.spnBpm->value() != model.speed();
    showModel();
    // The words-per-minute twin follows the speed read; when its figure changes, it writes it back whole.
    m_w.spnWPM->setValue(lpmToWpm(model.speed()));
    if (newTone)
        m_engine.toneChanged();
    if (newSpeed)
        m_engine.setSpeedChanged(model.speed());
}

void ControlColumn::showModel()
{
    const PracticeModel& model = m_engine.model();
    // m_editing is passed along so that a field whose own handler caused this model change is left
    // alone.
    auto show = [this](SpinSliderEdit* field, int value) { showQuietly(field, value, m_editing); };
    show(m_w.spnBpm, model.speed());
    show(m_w.spnTon, model.tone());
    show(m_w.spnDeltaBpm, model.variationTarget());
    show(m_w.spnDeltaSek, model.variationPeriod());
    {
        // Without the blocker, setTriState would run ckbDeltaTempoClick, which writes the mode
        // back into the model and may resend the speed.
        const QSignalBlocker quiet(m_w.ckbDeltaTempo);
        setTriState(m_w.ckbDeltaTempo, TriStateFromSpeedVariationMode(model.variationMode()));
    }
}

// What changed decides the redraw and whether the engine hears of it. When m_editing names the
// field, its handler is writing the model and tells the engine itself, so telling it here would do
// it twice. Any other value is ignored.
void ControlColumn::followModel(PracticeModel::Value what)
{
    using Value = PracticeModel::Value;
    switch (what) {
    case Value::Speed:
        showModel();
        // Another writer (a switch of unit rounding it): the engine takes it as it takes a typed speed.
        if (m_editing != m_w.spnBpm)
            m_engine.setSpeedChanged(m_engine.model().speed());
        return;
    case Value::Tone:
        showModel();
        if (m_editing != m_w.spnTon)
            m_engine.toneChanged();
        return;
    case Value::Variation:
        showModel();
        return;
    default:
        return;
    }
}

int ControlColumn::setSpeed() const
{
    return m_engine.model().speed();
}

void ControlColumn::clampSpeed()
{
    // When the value changes, setting spnBpm runs spnBpmChange, which writes the clamped speed
    // into the model. An in-range value writes nothing.
    const int speed = SpeedRange.clamp(m_w.spnBpm->value());
    if (speed != m_w.spnBpm->value())
        m_w.spnBpm->setValue(speed);
}

void ControlColumn::ShowVariationControls()
{
    // Checked and greyed both count as on.
    const bool on = m_w.ckbDeltaTempo->checkState() != Qt::Unchecked;
    setEnabled({m_w.spnDeltaSek, m_w.spnDeltaBpm, m_w.spnDeltaWpM}, on);
    const QColor colour = on ? windowText() : greyText();
    setTextColour(m_w.lblSekunden, colour);
    setTextColour(m_w.ckbDeltaTempo, colour);
}

void ControlColumn::showSpeedUnit(bool wpm)
{
    // The label's buddy follows the visible field, so the label's shortcut focuses the one shown.
    m_w.lblBpm->setBuddy(wpm ? m_w.spnWPM : m_w.spnBpm);
    setCaption(m_w.lblBpmWpm, m_texts.speedUnitCaption(wpm));
    // Only switching to WpM rewrites values. Switching back to BpM leaves the BpM fields as they
    // are.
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
    // The caption is set for every state. Each state below changes only the buttons it names.
    setStartCaption(m_texts.startButtonCaption(view.state));
    switch (view.state) {
    // Exit and Start keep whatever state they had before.
    case SessionState::Running:
        m_w.btnFertig->setEnabled(true);
        setEnabled({m_w.btnHelp, m_w.btnAbout}, false);
        break;
    case SessionState::Paused:
        setEnabled({m_w.btnFertig, m_w.btnHelp, m_w.btnAbout}, true);
        break;
    // Idle is the only state that re-enables Exit and Start after disableStartAndExit.
    case SessionState::Idle:
        m_w.btnFertig->setEnabled(false);
        setEnabled({m_w.btnHelp, m_w.btnAbout, m_w.btnExit, m_w.btnStart}, true);
        break;
    }
}

void ControlColumn::spnTonChange()
{
    // The rollback restores the previous m_editing on return, including when ckbDeltaTempoClick
    // calls spnBpmChange from inside another handler.
    const QScopedValueRollback editing(m_editing, m_w.spnTon);
    m_engine.model().setTone(m_w.spnTon->value());
    m_engine.toneChanged();
}

void ControlColumn::spnTonDblClick()
{
    m_w.spnTon->setValue(ToneRange.standard);
}

void ControlColumn::spnBpmChange()
{
    const QScopedValueRollback editing(m_editing, m_w.spnBpm);
    // The model is written first and the engine is told second, both with the field's value.
    m_engine.model().setSpeed(m_w.spnBpm->value());
    m_engine.setSpeedChanged(m_w.spnBpm->value());
}

void ControlColumn::spnDeltaBpmChange()
{
    const QScopedValueRollback editing(m_editing, m_w.spnDeltaBpm);
    m_engine.model().setVariationTarget(m_w.spnDeltaBpm->value());
}

void ControlColumn::spnDeltaSekChange()
{
    const QScopedValueRollback editing(m_editing, m_w.spnDeltaSek);
    m_engine.model().setVariationPeriod(m_w.spnDeltaSek->value());
}

void ControlColumn::spnWPMChange()
{
    // The model is written only through spnBpm, never from the WpM field.
    m_w.spnBpm->setValue(wpmToLpm(m_w.spnWPM->value()));
}

void ControlColumn::spnBpmDblClick(SpinSliderEdit* clicked)
{
    // A double-click on spnBpm or spnWPM cycles the set speed; one on either delta field cycles
    // the variation target. The preset itself is always stepped in the BpM field.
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
    // Unchecked and greyed both re-send spnBpm's speed to the model and the engine, as a speed
    // edit would. Checked does not.
    m_engine.model().setVariationMode(SpeedVariationModeFromTriState(triStateOf(m_w.ckbDeltaTempo)));
    if (m_w.ckbDeltaTempo->checkState() != Qt::Checked)
        spnBpmChange();
    ShowVariationControls();
}

} // namespace piltrane
