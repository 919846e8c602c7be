/*
 * Shows the practice model's rhythm values in the rhythm group and turns the learner's edits into
 * model setter calls. The only value the panel keeps itself is the standard Farnsworth words per
 * minute that Reset uses. An edit runs from the field handler to the model setter, then through
 * PracticeModel::changed to followModel and showModel, which writes every widget back quietly.
 * m_editing marks the field being typed in, so that round trip leaves it alone. followModel also
 * tells the engine when timing must be redone: at the next element for rhythm changes, and at once
 * for Farnsworth changes.
 */
#include "gui/mainwindow/RhythmPanel.h"

#include "core/keying/ElementTiming.h"
#include "core/keying/KeyingSequencer.h"
#include "core/keying/SpeedPresets.h"
#include "core/session/HeardSpeed.h"
#include "core/session/TrainerEngine.h"
#include "core/settings/PracticeSettings.h"
#include "core/text/TextResources.h"
#include "gui/mainwindow/ControlHelpers.h"
#include "gui/widgets/SpinSliderEdit.h"

#include <QCheckBox>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QSignalBlocker>

namespace piltrane {

namespace {

// The values that a double-click on each rhythm field restores, taken from the standard rhythm.
constexpr int StandardRatio = StandardRhythm.ratio;
constexpr int StandardDashLength = StandardRhythm.dashLength;
constexpr int StandardCharSpace = StandardRhythm.charSpace;
constexpr int StandardWordSpace = StandardRhythm.wordSpace;

// Text resource number of the heard-speed label's accessible name.
constexpr int HeardNameText = 9706;

} // namespace

RhythmPanel::RhythmPanel(const RhythmPanelWidgets& widgets, TrainerEngine& engine, const TextResources& texts,
                         QObject* parent)
    : WindowArea(parent), m_w(widgets), m_engine(engine), m_texts(texts)
{
    // The four rhythm fields share one handler; the captured pointer tells it which setter to
    // call.
    for (SpinSliderEdit* field : {m_w.spnRatio, m_w.spnStrLg, m_w.spnZA, m_w.spnWA})
        connect(field, &SpinSliderEdit::changed, this, [this, field] { spnRatioChange(field); });
    connect(m_w.spnRatio, &SpinSliderEdit::doubleClicked, this, &RhythmPanel::spnRatioDblClick);
    connect(m_w.spnStrLg, &SpinSliderEdit::doubleClicked, this, &RhythmPanel::spnStrLgDblClick);
    connect(m_w.spnZA, &SpinSliderEdit::doubleClicked, this, &RhythmPanel::spnZADblClick);
    connect(m_w.spnWA, &SpinSliderEdit::doubleClicked, this, &RhythmPanel::spnWADblClick);
    connect(m_w.btnResetRhythm, &QPushButton::clicked, this, &RhythmPanel::btnResetRhythmClick);
    connect(m_w.ckbLerngerecht, &QCheckBox::toggled, this, &RhythmPanel::ckbLerngerechtClick);
    connect(m_w.spnFarnswBpm, &SpinSliderEdit::changed, this, &RhythmPanel::spnFarnswBpmChange);
    connect(m_w.spnFarnswWpm, &SpinSliderEdit::changed, this, &RhythmPanel::spnFarnswWpmChange);
    connect(m_w.spnFarnswBpm, &SpinSliderEdit::doubleClicked, this, &RhythmPanel::spnFarnswBpmDblClick);
    // Both Farnsworth fields share the preset cycle, which always steps from the letters field.
    connect(m_w.spnFarnswWpm, &SpinSliderEdit::doubleClicked, this, &RhythmPanel::spnFarnswBpmDblClick);
    connect(m_w.ckbExpert, &QCheckBox::toggled, this, &RhythmPanel::ckbExpertClick);
    // The label's mouse events pass through eventFilter, so a click on the text toggles the box.
    m_w.lblLerngerecht->installEventFilter(this);
    connect(&m_engine.model(), &PracticeModel::changed, this, &RhythmPanel::followModel);
    // Fills the widgets from the model straight away, before any settings are loaded.
    showModel();
}

void RhythmPanel::loadSettings(const PracticeSettings&)
{
    // A Farnsworth speed other than the one shown is taken into the timing at once, as its field's handler does.
    const bool newFarnsworthSpeed = m_w.spnFarnswBpm->value() != m_engine.model().farnsworthSpeed();
    showModel();
    // The sequencer is flagged to redo the timing for its next element every time; only a changed
    // Farnsworth speed is computed at once.
    m_engine.sequencer().RecomputeTiming = true;
    if (newFarnsworthSpeed)
        m_engine.ComputeElementTimes();
}

void RhythmPanel::showModel()
{
    const PracticeModel& model = m_engine.model();
    // Every field goes through showQuietly with m_editing, so the field the learner is typing in
    // keeps its text while the others follow the model.
    auto show = [this](SpinSliderEdit* field, int value) { showQuietly(field, value, m_editing); };
    {
        const QSignalBlocker quiet(m_w.ckbExpert);
        m_w.ckbExpert->setChecked(model.expert());
    }
    // Expert mode shows the fields and Reset and hides the heard-speed label; outside it the
    // reverse holds.
    m_w.pnlExpert->setVisible(model.expert());
    m_w.btnResetRhythm->setVisible(model.expert());
    m_w.lblHeard->setVisible(!model.expert());
    show(m_w.spnRatio, model.rhythm().ratio);
    show(m_w.spnStrLg, model.rhythm().dashLength);
    show(m_w.spnZA, model.rhythm().charSpace);
    show(m_w.spnWA, model.rhythm().wordSpace);
    {
        const QSignalBlocker quiet(m_w.ckbLerngerecht);
        m_w.ckbLerngerecht->setChecked(model.farnsworth());
    }
    // With Farnsworth spacing the engine sets the spacing; the learner sets only the ratio.
    setSpacingFieldsUsable(!model.farnsworth());
    show(m_w.spnFarnswBpm, model.farnsworthSpeed());
    showHeardSpeed();
}

void RhythmPanel::showHeardSpeed()
{
    // heardSpeedOf reads from the whole model, so the label is refreshed both on speed and unit
    // changes and from showModel after rhythm changes.
    m_w.lblHeard->setText(heardSpeedText(heardSpeedOf(m_engine.model()), m_texts));
    m_w.lblHeard->setAccessibleName(m_texts.LoadText(HeardNameText));
}

void RhythmPanel::followModel(PracticeModel::Value what)
{
    using Value = PracticeModel::Value;
    switch (what) {
    case Value::Rhythm:
    case Value::ComputedSpacing:
        showModel();
        // The next element is keyed with it.
        m_engine.sequencer().RecomputeTiming = true;
        return;
    case Value::Farnsworth:
    case Value::FarnsworthSpeed:
        showModel();
        // Computed at once: the spacing fields show what Farnsworth spacing gives.
        m_engine.ComputeElementTimes();
        return;
    case Value::Expert:
        showModel();
        return;
    // A speed or unit change touches only the heard-speed label; the Farnsworth field's unit is
    // switched through showSpeedUnit.
    case Value::Speed:
    case Value::SpeedUnit:
        showHeardSpeed();
        return;
    default:
        return;
    }
}

void RhythmPanel::showSpeedUnit(bool wpm)
{
    // The words field is refreshed from the letters field only when it is about to be shown, so it
    // can lag while hidden.
    if (wpm)
        m_w.spnFarnswWpm->setValue(lpmToWpm(m_w.spnFarnswBpm->value()));
    m_w.spnFarnswWpm->setVisible(wpm);
    m_w.spnFarnswBpm->setVisible(!wpm);
}

void RhythmPanel::setFarnsworthStandard(int, int wordsPerMinute)
{
    // Only the words value is kept; Reset writes it into the words field, and that field's handler
    // converts it into letters.
    m_standardWpm = wordsPerMinute;
}

void RhythmPanel::alignFarnsworthBox()
{
    // Keeps the box 16 pixels left of the label's left edge at its current height.
    m_w.ckbLerngerecht->move(m_w.lblLerngerecht->x() - 16, m_w.ckbLerngerecht->y());
}

void RhythmPanel::setSpacingFieldsUsable(bool usable)
{
    setEnabled({m_w.spnStrLg, m_w.spnZA, m_w.spnWA}, usable);
    for (QWidget* field : {m_w.spnStrLg, m_w.spnZA, m_w.spnWA})
        setTextColour(field, usable ? windowText() : greyText());
}

// ---- rhythm fields
// ---------------------------------------------------------------------------------------------------

void RhythmPanel::spnRatioChange(SpinSliderEdit* changed)
{
    // m_editing names the changed field for the whole setter call, the model's notification
    // included, and is restored on return, so nested edits unwind correctly.
    const QScopedValueRollback editing(m_editing, changed);
    PracticeModel& model = m_engine.model();
    const int value = changed->value();
    // Any field other than the first three is treated as word spacing.
    if (changed == m_w.spnRatio)
        model.setRatio(value);
    else if (changed == m_w.spnStrLg)
        model.setDashLength(value);
    else if (changed == m_w.spnZA)
        model.setCharSpace(value);
    else
        model.setWordSpace(value);
}

void RhythmPanel::spnRatioDblClick()
{
    // Writes the field rather than the model, so the standard value reaches the model the same way
    // an edit does.
    m_w.spnRatio->setValue(StandardRatio);
}

void RhythmPanel::spnStrLgDblClick()
{
    m_w.spnStrLg->setValue(StandardDashLength);
}

void RhythmPanel::spnZADblClick()
{
    m_w.spnZA->setValue(StandardCharSpace);
}

void RhythmPanel::spnWADblClick()
{
    m_w.spnWA->setValue(StandardWordSpace);
}

void RhythmPanel::btnResetRhythmClick()
{
    // The model resets only the rhythm; the Farnsworth speed goes back to the preferences'
    // standard through the words field, which converts it to letters.
    m_engine.model().resetRhythm();
    m_w.spnFarnswWpm->setValue(m_standardWpm);
}

// ---- Farnsworth -----------------------------------------------------------------------------------------------------

void RhythmPanel::ckbLerngerechtClick()
{
    m_engine.model().setFarnsworth(m_w.ckbLerngerecht->isChecked());
}

void RhythmPanel::lblLerngerechtClick()
{
    // Toggling the box runs ckbLerngerechtClick through its toggled signal, so the label click and
    // the box click share one path into the model.
    m_w.ckbLerngerecht->setChecked(!m_w.ckbLerngerecht->isChecked());
}

bool RhythmPanel::eventFilter(QObject* watched, QEvent* event)
{
    // Only a left-button release inside the enabled label counts, so pressing on the label and
    // dragging off before releasing does not toggle.
    if (watched == m_w.lblLerngerecht && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton && m_w.lblLerngerecht->isEnabled() &&
        m_w.lblLerngerecht->rect().contains(static_cast<QMouseEvent*>(event)->position().toPoint()))
        lblLerngerechtClick();
    // The event is passed on, not consumed, so the label still handles it as usual.
    return WindowArea::eventFilter(watched, event);
}

void RhythmPanel::spnFarnswBpmChange()
{
    // Marks the letters field as being edited while the model updates, so showModel does not
    // overwrite what is being typed.
    const QScopedValueRollback editing(m_editing, m_w.spnFarnswBpm);
    m_engine.model().setFarnsworthSpeed(m_w.spnFarnswBpm->value());
}

void RhythmPanel::spnFarnswWpmChange()
{
    // Words feed letters, and the letters field's own handler then writes the model.
    m_w.spnFarnswBpm->setValue(wpmToLpm(m_w.spnFarnswWpm->value()));
}

void RhythmPanel::spnFarnswBpmDblClick()
{
    // Steps to the next preset from the current letters value. The words field gets a fifth of it
    // with integer division: 60 gives 12, and 62 would also give 12.
    m_w.spnFarnswBpm->setValue(nextFarnsworthPreset(m_w.spnFarnswBpm->value()));
    m_w.spnFarnswWpm->setValue(m_w.spnFarnswBpm->value() / 5);
}

// ---- expert mode ----------------------------------------------------------------------------------------------------

void RhythmPanel::ckbExpertClick()
{
    m_engine.model().setExpert(m_w.ckbExpert->isChecked());
}

// Nothing in the rhythm group depends on the session state, so the override is empty.
void RhythmPanel::applySessionState(const SessionView&) {}

} // namespace piltrane
