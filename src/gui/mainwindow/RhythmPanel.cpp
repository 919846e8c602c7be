#include "gui/mainwindow/RhythmPanel.h"

#include "core/keying/ElementTiming.h"
#include "core/keying/KeyingSequencer.h"
#include "core/keying/SpeedPresets.h"
#include "core/session/TrainerEngine.h"
#include "core/settings/PracticeSettings.h"
#include "gui/mainwindow/ControlHelpers.h"
#include "gui/mainwindow/WindowFlags.h"
#include "gui/widgets/SpinSliderEdit.h"

#include <QCheckBox>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>

namespace piltrane {

namespace {

constexpr int StandardRatio = StandardRhythm.ratio;
constexpr int StandardDashLength = StandardRhythm.dashLength;
constexpr int StandardCharSpace = StandardRhythm.charSpace;
constexpr int StandardWordSpace = StandardRhythm.wordSpace;

} // namespace

RhythmPanel::RhythmPanel(const RhythmPanelWidgets& widgets, TrainerEngine& engine, WindowFlags& flags, QObject* parent)
    : WindowArea(parent), m_w(widgets), m_engine(engine), m_flags(flags)
{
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
    connect(m_w.spnFarnswWpm, &SpinSliderEdit::doubleClicked, this, &RhythmPanel::spnFarnswBpmDblClick);
    connect(m_w.ckbExpert, &QCheckBox::toggled, this, &RhythmPanel::ckbExpertClick);
    m_w.lblLerngerecht->installEventFilter(this);
    // The spacing the timing computes for Farnsworth spacing is shown in the spacing fields.
    connect(&m_engine.model(), &PracticeModel::changed, this, [this](PracticeModel::Value what) {
        if (what == PracticeModel::Value::ComputedSpacing)
            showSpacing(m_engine.model().rhythm().charSpace, m_engine.model().rhythm().wordSpace);
    });
    writeModel();
}

void RhythmPanel::loadSettings(const PracticeSettings&)
{
    // Taken first: each field's handler writes the whole rhythm state back into the model.
    const PracticeModel& model = m_engine.model();
    const bool expert = model.expert();
    const RhythmValues rhythm = model.rhythm();
    const RhythmValues kept = model.keptRhythm();
    const bool farnsworth = model.farnsworth();
    const int farnsworthSpeed = model.farnsworthSpeed();
    // Loading runs with UpdatingControls set: the handlers show the state read without exchanging the rhythm.
    m_w.ckbExpert->setChecked(expert);
    m_w.pnlExpert->setVisible(m_w.ckbExpert->isChecked());
    m_w.btnResetRhythm->setVisible(m_w.ckbExpert->isChecked());
    m_savedRhythm = {kept.ratio, kept.dashLength, kept.charSpace, kept.wordSpace};
    m_farnswOld = model.keptFarnsworthSpeed();
    m_farnswOldActive = model.keptFarnsworth();
    m_w.spnRatio->setValue(rhythm.ratio);
    m_w.spnStrLg->setValue(rhythm.dashLength);
    m_w.spnZA->setValue(rhythm.charSpace);
    m_w.spnWA->setValue(rhythm.wordSpace);
    m_w.ckbLerngerecht->setChecked(farnsworth);
    // With Farnsworth spacing the engine sets the spacing; the learner sets only the ratio.
    setSpacingFieldsUsable(!m_w.ckbLerngerecht->isChecked());
    m_w.spnFarnswBpm->setValue(farnsworthSpeed);
    writeModel();
}

void RhythmPanel::writeModel() const
{
    PracticeModel::RhythmState state;
    state.expert = m_w.ckbExpert->isChecked();
    state.rhythm = {m_w.spnRatio->value(), m_w.spnStrLg->value(), m_w.spnZA->value(), m_w.spnWA->value()};
    state.kept = {m_savedRhythm[0], m_savedRhythm[1], m_savedRhythm[2], m_savedRhythm[3]};
    state.farnsworth = m_w.ckbLerngerecht->isChecked();
    state.farnsworthSpeed = m_w.spnFarnswBpm->value();
    state.keptFarnsworth = m_farnswOldActive;
    state.keptFarnsworthSpeed = m_farnswOld;
    m_engine.model().restoreRhythmState(state);
}

void RhythmPanel::showSpeedUnit(bool wpm)
{
    if (wpm)
        m_w.spnFarnswWpm->setValue(lpmToWpm(m_w.spnFarnswBpm->value()));
    m_w.spnFarnswWpm->setVisible(wpm);
    m_w.spnFarnswBpm->setVisible(!wpm);
}

void RhythmPanel::showSpacing(std::optional<int> charSpace, std::optional<int> wordSpace)
{
    m_timingBusy = true;
    if (charSpace)
        m_w.spnZA->setValue(*charSpace);
    if (wordSpace)
        m_w.spnWA->setValue(*wordSpace);
    m_timingBusy = false;
}

void RhythmPanel::setFarnsworthStandard(int lettersPerMinute, int wordsPerMinute)
{
    m_standardLpm = lettersPerMinute;
    m_standardWpm = wordsPerMinute;
}

void RhythmPanel::alignFarnsworthBox()
{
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
    // The engine's own writes and the loading of the settings leave Farnsworth spacing as it is.
    const bool byLearner = !m_timingBusy && !m_flags.UpdatingControls && !m_resetting;
    if (!m_timingBusy && !m_flags.UpdatingControls && changed != m_w.spnRatio)
        m_w.ckbLerngerecht->setChecked(false);
    // Farnsworth spacing leaves the ratio to the learner: a ratio set under it is the learner's rhythm, kept at
    // exit and still in effect when Farnsworth spacing is switched off.
    if (byLearner && changed == m_w.spnRatio && m_w.ckbLerngerecht->isChecked())
        m_savedRhythm[0] = m_w.spnRatio->value();
    writeModel();
    m_engine.sequencer().RecomputeTiming = true;
}

void RhythmPanel::spnRatioDblClick()
{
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
    // One field at a time, each through its handler: with Farnsworth spacing in effect the letter space's
    // change switches it off, which brings back the saved rhythm before the word space is reset.
    // Reset brings back the saved rhythm before the standard one, so its ratio does not replace the saved one.
    m_resetting = true;
    m_w.spnRatio->setValue(StandardRatio);
    m_resetting = false;
    m_w.spnStrLg->setValue(StandardDashLength);
    m_w.spnZA->setValue(StandardCharSpace);
    m_w.spnWA->setValue(StandardWordSpace);
    m_w.spnFarnswBpm->setValue(m_standardLpm);
    m_w.spnFarnswWpm->setValue(m_standardWpm);
}

// ---- Farnsworth -----------------------------------------------------------------------------------------------------

void RhythmPanel::ckbLerngerechtClick()
{
    const bool on = m_w.ckbLerngerecht->isChecked();
    // While the settings are loaded the fields already hold the rhythm read; only their state follows.
    const bool exchange = !m_flags.UpdatingControls;
    m_timingBusy = true;
    if (on) {
        if (exchange) {
            m_savedRhythm = {m_w.spnRatio->value(), m_w.spnStrLg->value(), m_w.spnZA->value(), m_w.spnWA->value()};
            m_w.spnRatio->setValue(StandardRatio);
            m_w.spnStrLg->setValue(StandardDashLength);
        }
        setSpacingFieldsUsable(false);
    } else {
        setSpacingFieldsUsable(true);
        if (exchange) {
            m_w.spnRatio->setValue(m_savedRhythm[0]);
            m_w.spnStrLg->setValue(m_savedRhythm[1]);
            m_w.spnZA->setValue(m_savedRhythm[2]);
            m_w.spnWA->setValue(m_savedRhythm[3]);
        }
    }
    writeModel();
    if (exchange)
        m_engine.ComputeElementTimes();
    m_timingBusy = false;
}

void RhythmPanel::lblLerngerechtClick()
{
    m_w.ckbLerngerecht->setChecked(!m_w.ckbLerngerecht->isChecked());
}

bool RhythmPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_w.lblLerngerecht && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton && m_w.lblLerngerecht->isEnabled() &&
        m_w.lblLerngerecht->rect().contains(static_cast<QMouseEvent*>(event)->position().toPoint()))
        lblLerngerechtClick();
    return WindowArea::eventFilter(watched, event);
}

void RhythmPanel::spnFarnswBpmChange()
{
    writeModel();
    m_engine.ComputeElementTimes();
}

void RhythmPanel::spnFarnswWpmChange()
{
    m_w.spnFarnswBpm->setValue(wpmToLpm(m_w.spnFarnswWpm->value()));
}

void RhythmPanel::spnFarnswBpmDblClick()
{
    m_w.spnFarnswBpm->setValue(nextFarnsworthPreset(m_w.spnFarnswBpm->value()));
    m_w.spnFarnswWpm->setValue(m_w.spnFarnswBpm->value() / 5);
}

// ---- expert mode ----------------------------------------------------------------------------------------------------

void RhythmPanel::ckbExpertClick()
{
    // Loading shows the expert state itself.
    if (m_flags.UpdatingControls)
        return;
    if (m_w.ckbExpert->isChecked()) {
        m_w.pnlExpert->show();
        m_w.btnResetRhythm->show();
        m_w.ckbLerngerecht->setChecked(m_farnswOldActive);
        m_w.spnFarnswBpm->setValue(m_farnswOld);
        return;
    }
    m_w.pnlExpert->hide();
    m_farnswOldActive = m_w.ckbLerngerecht->isChecked();
    m_w.btnResetRhythm->hide();
    m_farnswOld = m_w.spnFarnswBpm->value();
    m_w.spnFarnswBpm->setValue(m_standardLpm);
    m_w.ckbLerngerecht->setChecked(true);
}

void RhythmPanel::applySessionState(const SessionView&) {}

} // namespace piltrane
