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
struct PracticeInputs;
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
class RhythmPanel : public WindowArea
{
    Q_OBJECT

public:
    RhythmPanel(const RhythmPanelWidgets& widgets, TrainerEngine& engine, WindowFlags& flags,
                QObject* parent = nullptr);

    void applySessionState(const SessionView& view) override;
    /// Expert mode, the rhythm, Farnsworth spacing and its speed.
    void loadSettings(const PracticeSettings& settings) override;
    void storeSettings(PracticeSettings& settings) const override;

    /// Its part of what a run reads.
    void fillInputs(PracticeInputs& inputs) const;
    /// The Farnsworth speed field in words (true) or letters per minute.
    void showSpeedUnit(bool wpm);
    /// The Farnsworth label sizes itself to its text, so its box follows its left edge.
    void alignFarnsworthBox();
    /// The spacing the engine uses with Farnsworth spacing, written without turning Farnsworth off.
    void showSpacing(std::optional<int> charSpace, std::optional<int> wordSpace);

signals:
    /// A value that a run reads changed.
    void inputsChanged();

public slots:
    void spnFarnswWpmChange();

private:
    RhythmPanelWidgets m_w;
    /// `SavedRhythm`: ratio, dash length, letter space and word space as read, unclamped; written back while
    /// Farnsworth spacing is on, since the spacing fields then show the engine's values.
    std::array<int, 4> m_savedRhythm{50, 300, 300, 700};
    TrainerEngine& m_engine;
    WindowFlags& m_flags;
};

} // namespace piltrane
