#pragma once

#include "core/session/PracticeModel.h"
#include "core/settings/PracticeSettings.h"
#include "gui/mainwindow/WindowArea.h"

class QCheckBox;
class QPushButton;
class QRadioButton;

namespace piltrane {

class SpinSliderEdit;
class TrainerEngine;

/// The preferences page's widgets.
struct PreferencesPageWidgets
{
    QRadioButton* rbtBpm;
    QRadioButton* rbtWpm;
    QRadioButton* rbtEnglisch;
    QRadioButton* rbtDeutsch;
    QRadioButton* rbtTon1;
    QRadioButton* rbtTon2;
    QRadioButton* rbtTon3;
    QRadioButton* rbtTon4;
    QCheckBox* ckbSaveOnExit;
    QCheckBox* ckbHint;
    QCheckBox* ckbFilterSort;
    SpinSliderEdit* spnFrnStdBpM;
    SpinSliderEdit* spnFrnStdWpM;
    QCheckBox* ckbBandConditions;
    QPushButton* btnBandConditions;
};

/// The preferences page: the speed unit, the language, the timbre, saving on exit, bubble help, the sorting of
/// filtered words and the standard Farnsworth speed.
class PreferencesPage : public WindowArea
{
    Q_OBJECT

public:
    PreferencesPage(const PreferencesPageWidgets& widgets, TrainerEngine& engine, QObject* parent = nullptr);

    void applySessionState(const SessionView& view) override;
    /// The standard Farnsworth speed, then the preferences. Reading takes the two apart: the speed is read with
    /// the rhythm, the preferences after the language. The speed unit is applied on its own, last.
    void loadSettings(const PracticeSettings& settings) override;
    void storeSettings(PracticeSettings& settings) const override;
    /// `spnFrnStdBpM` as the model holds it, and its words-per-minute twin from it.
    void loadFarnsworthStandard();
    /// Saving on exit, bubble help, the sorting of filtered words; the timbre, the band conditions and the speed
    /// unit as the model holds them (the unit's buttons quietly: the window applies the unit afterwards).
    void loadPreferences(const PracticeSettings& settings);

    bool wpmChosen() const;
    void chooseSpeedUnit(bool wpm);
    bool englishChosen() const;
    /// Marks the language in effect without running the language switch.
    void showLanguage(bool english);
    bool hintsChosen() const;
    bool saveOnExit() const;
    bool sortChosen() const;
    /// Shows the standard Farnsworth speed in words (true) or letters per minute.
    void showSpeedUnit(bool wpm);
    /// The band conditions as the model holds them; the page's check box switches them on or off.
    BandConditionValues bandConditions() const;
    /// New values from the band conditions dialog, into the model; `On` stays as the check box has it.
    void setBandConditions(const BandConditionValues& values);

signals:
    /// The standard Farnsworth speed is now `lettersPerMinute` (`spnFrnStdBpM`) and `wordsPerMinute`
    /// (`spnFrnStdWpM`).
    void farnsworthStandardChanged(int lettersPerMinute, int wordsPerMinute);
    /// One of the speed unit buttons was chosen.
    void speedUnitToggled();
    /// One of the language buttons was chosen.
    void languageToggled();
    void hintsToggled();
    /// The band conditions changed (switched on or off, or new values).
    void bandConditionsChanged();
    /// The learner wants to set the band conditions' values.
    void bandConditionsClicked();

public slots:
    void rbtTon1Click();
    void rbtTon2Click();
    void rbtTon3Click();
    void rbtTon4Click();
    void ckbFilterSortClick();
    /// Keeps the standard Farnsworth speed's two fields together; `changed` is the field that changed.
    void spnFrnStdWpMChange(SpinSliderEdit* changed);
    /// `ckbBandConditions`: the band conditions on or off, in the model.
    void ckbBandConditionsClick(bool on);

private:
    /// The check box shows whether `band` is on, without running its handler.
    void showBandConditions(const BandConditionValues& band);
    /// Another writer changed the model (the dialog's values, the timbre): the check box and the timbre buttons
    /// follow.
    void followModel(PracticeModel::Value what);

    PreferencesPageWidgets m_w;
    TrainerEngine& m_engine;
};

} // namespace piltrane
