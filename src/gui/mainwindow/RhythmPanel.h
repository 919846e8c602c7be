#pragma once

#include "core/session/PracticeModel.h"
#include "gui/mainwindow/WindowArea.h"

class QCheckBox;
class QFrame;
class QLabel;
class QPushButton;

namespace piltrane {

class SpinSliderEdit;
class TextResources;
class TrainerEngine;

/// The rhythm group's widgets on the main page.
struct RhythmPanelWidgets
{
    QCheckBox* ckbExpert;
    QFrame* pnlExpert;
    QPushButton* btnResetRhythm;
    SpinSliderEdit* spnRatio;
    SpinSliderEdit* spnStrLg;
    SpinSliderEdit* spnZA;
    SpinSliderEdit* spnWA;
    QCheckBox* ckbLerngerecht;
    QLabel* lblLerngerecht;
    SpinSliderEdit* spnFarnswBpm;
    SpinSliderEdit* spnFarnswWpm;
    /// Outside expert mode, in place of the fields: what the learner hears and where to change it.
    QLabel* lblHeard;
};

/// The rhythm group: expert mode, the ratio, the dash length, the letter and word spacing, Farnsworth spacing
/// and its speed in both units. The practice model owns these values and their rules (Farnsworth spacing keeps
/// the learner's rhythm, a spacing set by hand switches it off, expert mode keeps the Farnsworth choice); the
/// panel shows the model and its handlers call the model's setters. Outside expert mode it says, read-only, what
/// the learner hears instead.
class RhythmPanel : public WindowArea
{
    Q_OBJECT

public:
    RhythmPanel(const RhythmPanelWidgets& widgets, TrainerEngine& engine, const TextResources& texts,
                QObject* parent = nullptr);

    void applySessionState(const SessionView& view) override;
    /// Shows expert mode, the rhythm, Farnsworth spacing and its speed as the model holds them.
    void loadSettings(const PracticeSettings& settings) override;

    /// The Farnsworth speed field in words (true) or letters per minute.
    void showSpeedUnit(bool wpm);
    /// The Farnsworth label sizes itself to its text, so its box follows its left edge.
    void alignFarnsworthBox();
    /// The standard Farnsworth speed of the preferences in words per minute, which Reset shows.
    void setFarnsworthStandard(int lettersPerMinute, int wordsPerMinute);
    /// Shows what the learner hears in the language in effect.
    void showHeardSpeed();

public slots:
    /// The handler of the ratio, dash length and both spacing fields; `changed` is the field that changed.
    void spnRatioChange(SpinSliderEdit* changed);
    void spnRatioDblClick();
    void spnStrLgDblClick();
    void spnZADblClick();
    void spnWADblClick();
    void btnResetRhythmClick();
    /// The Farnsworth switch.
    void ckbLerngerechtClick();
    void lblLerngerechtClick();
    void spnFarnswBpmChange();
    void spnFarnswWpmChange();
    /// The Farnsworth preset cycle (both Farnsworth fields).
    void spnFarnswBpmDblClick();
    /// The expert mode switch.
    void ckbExpertClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    /// Writes the model's values into the widgets without running their handlers.
    void showModel();
    /// What a change of the model sets going besides showing it.
    void followModel(PracticeModel::Value what);
    void setSpacingFieldsUsable(bool usable);

    RhythmPanelWidgets m_w;
    /// The field whose handler is writing the model: showing the model leaves it as typed.
    SpinSliderEdit* m_editing = nullptr;
    int m_standardWpm = 12;
    TrainerEngine& m_engine;
    const TextResources& m_texts;
};

} // namespace piltrane
