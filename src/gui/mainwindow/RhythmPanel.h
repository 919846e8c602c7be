#pragma once

#include "gui/mainwindow/WindowArea.h"

#include <array>
#include <optional>

class QCheckBox;
class QFrame;
class QLabel;
class QPushButton;

namespace piltrane {

class SpinSliderEdit;
class TrainerEngine;
struct WindowFlags;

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
};

/// The rhythm group: expert mode, the ratio, the dash length, the letter and word spacing, Farnsworth spacing
/// and its speed in both units.
///
/// Changing the dash length or a spacing by hand switches Farnsworth spacing off, since it sets the spacing
/// itself; the ratio may change under it. Switching Farnsworth on keeps the learner's rhythm (`SavedRhythm`)
/// and switching it off brings it back. Outside expert mode Farnsworth spacing is always on at the standard
/// speed, and the learner's own choice and speed (`FarnswOldActive`, `FarnswOld`) wait for expert mode.
class RhythmPanel : public WindowArea
{
    Q_OBJECT

public:
    RhythmPanel(const RhythmPanelWidgets& widgets, TrainerEngine& engine, WindowFlags& flags,
                QObject* parent = nullptr);

    void applySessionState(const SessionView& view) override;
    /// Shows expert mode, the rhythm, Farnsworth spacing and its speed as the model holds them.
    void loadSettings(const PracticeSettings& settings) override;

    /// The Farnsworth speed field in words (true) or letters per minute.
    void showSpeedUnit(bool wpm);
    /// The Farnsworth label sizes itself to its text, so its box follows its left edge.
    void alignFarnsworthBox();
    /// The spacing the engine uses with Farnsworth spacing, written without turning Farnsworth off.
    void showSpacing(std::optional<int> charSpace, std::optional<int> wordSpace);
    /// The standard Farnsworth speed of the preferences, in both units, for Reset and leaving expert mode.
    void setFarnsworthStandard(int lettersPerMinute, int wordsPerMinute);

signals:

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
    /// Writes this area's practice values into the engine's model, where they change.
    void writeModel() const;
    void setSpacingFieldsUsable(bool usable);

    RhythmPanelWidgets m_w;
    /// `SavedRhythm`: ratio, dash length, letter space and word space as the learner set them (as read, and
    /// unclamped, after loading); written to the file while Farnsworth spacing is on, since the spacing fields
    /// then show the engine's values. A ratio the learner sets under Farnsworth spacing goes in at once.
    std::array<int, 4> m_savedRhythm{50, 300, 300, 700};
    /// Reset is setting the ratio: the program's write, not the learner's.
    bool m_resetting = false;
    /// The panel is writing the spacing the timing computed, or exchanging the rhythm for Farnsworth spacing:
    /// the fields' change handler leaves Farnsworth spacing on.
    bool m_timingBusy = false;
    /// `FarnswOld` and `FarnswOldActive`: the expert's Farnsworth speed and choice while expert mode is off.
    int m_farnswOld = 60;
    bool m_farnswOldActive = false;
    int m_standardLpm = 60;
    int m_standardWpm = 12;
    TrainerEngine& m_engine;
    WindowFlags& m_flags;
};

} // namespace piltrane
