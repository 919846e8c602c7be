#include "gui/mainwindow/RhythmPanel.h"

#include "core/keying/ElementTiming.h"
#include "core/session/TrainerEngine.h"
#include "core/settings/PracticeSettings.h"
#include "gui/mainwindow/ControlHelpers.h"
#include "gui/mainwindow/WindowFlags.h"
#include "gui/widgets/SpinSliderEdit.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>

namespace piltrane {

RhythmPanel::RhythmPanel(const RhythmPanelWidgets& widgets, TrainerEngine& engine, WindowFlags& flags, QObject* parent)
    : WindowArea(parent), m_w(widgets), m_engine(engine), m_flags(flags)
{
    connect(m_w.spnFarnswWpm, &SpinSliderEdit::changed, this, &RhythmPanel::spnFarnswWpmChange);
    for (SpinSliderEdit* field : {m_w.spnRatio, m_w.spnStrLg, m_w.spnZA, m_w.spnWA, m_w.spnFarnswBpm})
        connect(field, &SpinSliderEdit::changed, this, &RhythmPanel::inputsChanged);
    connect(m_w.ckbLerngerecht, &QCheckBox::toggled, this, &RhythmPanel::inputsChanged);
}

void RhythmPanel::loadSettings(const PracticeSettings& s)
{
    m_w.ckbExpert->setChecked(s.Expert);
    m_w.pnlExpert->setVisible(m_w.ckbExpert->isChecked());
    m_w.btnResetRhythm->setVisible(m_w.ckbExpert->isChecked());
    m_savedRhythm = {s.Ratio, s.DashLength, s.CharSpace, s.WordSpace};
    m_w.spnRatio->setValue(s.Ratio);
    m_w.spnStrLg->setValue(s.DashLength);
    m_w.spnZA->setValue(s.CharSpace);
    m_w.spnWA->setValue(s.WordSpace);
    m_w.ckbLerngerecht->setChecked(s.Farnsworth);
    // With Farnsworth spacing the engine sets the spacing; the learner sets only the ratio.
    setEnabled({m_w.spnStrLg, m_w.spnZA, m_w.spnWA}, !m_w.ckbLerngerecht->isChecked());
    m_w.spnFarnswBpm->setValue(s.FarnswSpeed);
}

void RhythmPanel::storeSettings(PracticeSettings& s) const
{
    s.Expert = m_w.ckbExpert->isChecked();
    if (m_w.ckbLerngerecht->isChecked()) {
        s.Ratio = m_savedRhythm[0];
        s.DashLength = m_savedRhythm[1];
        s.CharSpace = m_savedRhythm[2];
        s.WordSpace = m_savedRhythm[3];
    } else {
        s.Ratio = m_w.spnRatio->value();
        s.DashLength = m_w.spnStrLg->value();
        s.CharSpace = m_w.spnZA->value();
        s.WordSpace = m_w.spnWA->value();
    }
    s.Farnsworth = m_w.ckbLerngerecht->isChecked();
    s.FarnswSpeed = m_w.spnFarnswBpm->value();
}

void RhythmPanel::fillInputs(PracticeInputs& inputs) const
{
    inputs.rhythm.ratio = m_w.spnRatio->value();
    inputs.rhythm.dashLength = m_w.spnStrLg->value();
    inputs.rhythm.charSpace = m_w.spnZA->value();
    inputs.rhythm.wordSpace = m_w.spnWA->value();
    inputs.rhythm.farnsworth = m_w.ckbLerngerecht->isChecked();
    inputs.rhythm.farnsworthSpeed = m_w.spnFarnswBpm->value();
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
    m_flags.TimingBusy = true;
    if (charSpace)
        m_w.spnZA->setValue(*charSpace);
    if (wordSpace)
        m_w.spnWA->setValue(*wordSpace);
    m_flags.TimingBusy = false;
}

void RhythmPanel::alignFarnsworthBox()
{
    m_w.ckbLerngerecht->move(m_w.lblLerngerecht->x() - 16, m_w.ckbLerngerecht->y());
}

void RhythmPanel::spnFarnswWpmChange()
{
    m_w.spnFarnswBpm->setValue(wpmToLpm(m_w.spnFarnswWpm->value()));
}

void RhythmPanel::applySessionState(const SessionView&) {}

} // namespace piltrane
