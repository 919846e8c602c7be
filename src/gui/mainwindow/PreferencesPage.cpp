/*
 * Connects the preferences page's widgets to the practice model held by the engine. Button and
 * check box handlers write the timbre, the band conditions and the Farnsworth standard into the
 * model, and followModel copies changes made elsewhere back into the widgets with their signals
 * blocked. Loading runs in two steps, loadFarnsworthStandard and then loadPreferences.
 * storeSettings writes back only the three check boxes. The page's signals tell the rest of the
 * window what changed; the page itself handles only the model and audio parts.
 */
#include "gui/mainwindow/PreferencesPage.h"

#include "core/keying/AudioOutput.h"
#include "core/keying/ElementTiming.h"
#include "core/session/TrainerEngine.h"
#include "core/settings/PracticeSettings.h"
#include "gui/mainwindow/ControlHelpers.h"
#include "gui/widgets/CheckStateSignal.h"
#include "gui/widgets/SpinSliderEdit.h"

#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>

#include <array>

namespace piltrane {

PreferencesPage::PreferencesPage(const PreferencesPageWidgets& widgets, TrainerEngine& engine, QObject* parent)
    : WindowArea(parent), m_w(widgets), m_engine(engine)
{
    // Both unit buttons feed one signal, and so do both language buttons, so whoever receives
    // speedUnitToggled or languageToggled must read the buttons to learn which one is chosen.
    connectChecked(m_w.rbtBpm, this, &PreferencesPage::speedUnitToggled);
    connectChecked(m_w.rbtWpm, this, &PreferencesPage::speedUnitToggled);
    connectChecked(m_w.rbtEnglisch, this, &PreferencesPage::languageToggled);
    connectChecked(m_w.rbtDeutsch, this, &PreferencesPage::languageToggled);
    connectChecked(m_w.rbtTon1, this, &PreferencesPage::rbtTon1Click);
    connectChecked(m_w.rbtTon2, this, &PreferencesPage::rbtTon2Click);
    connectChecked(m_w.rbtTon3, this, &PreferencesPage::rbtTon3Click);
    connectChecked(m_w.rbtTon4, this, &PreferencesPage::rbtTon4Click);
    connectCheckStateChanged(m_w.ckbHint, this, &PreferencesPage::hintsToggled);
    connect(m_w.ckbFilterSort, &QCheckBox::toggled, this, &PreferencesPage::ckbFilterSortClick);
    // Both standard-speed fields share one handler; the lambda captures the field so the handler
    // knows which side to convert from.
    for (SpinSliderEdit* field : {m_w.spnFrnStdBpM, m_w.spnFrnStdWpM})
        connect(field, &SpinSliderEdit::changed, this, [this, field] { spnFrnStdWpMChange(field); });
    // The page routes its own signal into the model, so every emit of farnsworthStandardChanged,
    // loading included, stores the letters-per-minute value; the words value is not stored.
    connect(this, &PreferencesPage::farnsworthStandardChanged, this,
            [this](int lettersPerMinute, int) { m_engine.model().setFarnsworthStandard(lettersPerMinute); });
    connect(m_w.ckbBandConditions, &QCheckBox::toggled, this, &PreferencesPage::ckbBandConditionsClick);
    // Model changes from any writer, this page's own setters included, come back through
    // followModel, which acts only on band conditions and timbre.
    connect(&m_engine.model(), &PracticeModel::changed, this, &PreferencesPage::followModel);
    connect(m_w.btnBandConditions, &QPushButton::clicked, this, &PreferencesPage::bandConditionsClicked);
}

// Nothing on this page depends on the session state, so the override is empty.
void PreferencesPage::applySessionState(const SessionView&) {}

void PreferencesPage::loadSettings(const PracticeSettings& settings)
{
    loadFarnsworthStandard();
    loadPreferences(settings);
}

void PreferencesPage::loadFarnsworthStandard()
{
    // The words field is derived from the letters field's own value after it is set, not from a
    // stored words value, so the pair starts out consistent.
    m_w.spnFrnStdBpM->setValue(m_engine.model().farnsworthStandard());
    m_w.spnFrnStdWpM->setValue(lpmToWpm(m_w.spnFrnStdBpM->value()));
    // Also when the file's speed is what the fields showed already.
    emit farnsworthStandardChanged(m_w.spnFrnStdBpM->value(), m_w.spnFrnStdWpM->value());
}

void PreferencesPage::loadPreferences(const PracticeSettings& settings)
{
    m_w.ckbSaveOnExit->setChecked(settings.SaveOnExit);
    m_w.ckbHint->setChecked(settings.HintsOn);
    m_w.ckbFilterSort->setChecked(settings.SortFiltered);
    // Taken first: the timbre buttons' handlers write the timbre into the model.
    const int timbre = m_engine.model().timbre();
    const BandConditionValues band = m_engine.model().bandConditions();
    const std::array<QRadioButton*, 4> timbres{m_w.rbtTon1, m_w.rbtTon2, m_w.rbtTon3, m_w.rbtTon4};
    // The model's timbre indexes the button array from one, so it must lie in 1 to 4, and button N
    // must match enum value N, as rbtTon1Click to rbtTon4Click write it.
    setRadioChecked(timbres[timbre - 1], true);
    {
        // The unit read is shown before the window applies it, so applying it is no switch of unit.
        const QSignalBlocker wpm(m_w.rbtWpm);
        const QSignalBlocker lpm(m_w.rbtBpm);
        setRadioChecked(m_engine.model().speedInWpm() ? m_w.rbtWpm : m_w.rbtBpm, true);
    }
    // The check box is set with its handler blocked, so bandConditionsChanged is emitted here by
    // hand for listeners to read the loaded values.
    showBandConditions(band);
    emit bandConditionsChanged();
}

BandConditionValues PreferencesPage::bandConditions() const
{
    return m_engine.model().bandConditions();
}

void PreferencesPage::setBandConditions(const BandConditionValues& values)
{
    BandConditionValues band = values;
    // On is read from the model rather than from the check box; ckbBandConditionsClick keeps the
    // two in step.
    band.On = m_engine.model().bandConditions().On;
    // The model takes them first, so whoever hears of the change finds them there.
    m_engine.model().setBandConditions(band);
    emit bandConditionsChanged();
}

void PreferencesPage::ckbBandConditionsClick(bool on)
{
    // Only On changes, so the dialog's values survive switching the band conditions off and on
    // again.
    BandConditionValues band = m_engine.model().bandConditions();
    band.On = on;
    m_engine.model().setBandConditions(band);
    emit bandConditionsChanged();
}

void PreferencesPage::showBandConditions(const BandConditionValues& band)
{
    // Without the blocker, followModel would write the model again from inside the model's own
    // change notification.
    const QSignalBlocker quiet(m_w.ckbBandConditions);
    m_w.ckbBandConditions->setChecked(band.On);
}

void PreferencesPage::followModel(PracticeModel::Value what)
{
    const PracticeModel& model = m_engine.model();
    switch (what) {
    case PracticeModel::Value::BandConditions:
        showBandConditions(model.bandConditions());
        return;
    case PracticeModel::Value::Timbre: {
        // Another writer chose the timbre: its button shows it, and the live tone takes it as a click would.
        const std::array<QRadioButton*, 4> timbres{m_w.rbtTon1, m_w.rbtTon2, m_w.rbtTon3, m_w.rbtTon4};
        QRadioButton* chosen = timbres[model.timbre() - 1];
        // The button is checked only when it is not already; the four blockers keep rbtTon1Click
        // to rbtTon4Click from writing the model while it is notifying.
        if (!chosen->isChecked()) {
            const QSignalBlocker quiet1(m_w.rbtTon1), quiet2(m_w.rbtTon2), quiet3(m_w.rbtTon3), quiet4(m_w.rbtTon4);
            setRadioChecked(chosen, true);
        }
        // Audio is set on every timbre notification, including those that come from this page's
        // own click handlers.
        m_engine.audio().setTimbre(static_cast<Timbre>(model.timbre()));
        return;
    }
    default:
        return;
    }
}

void PreferencesPage::storeSettings(PracticeSettings& settings) const
{
    // Only the three check boxes go into the settings here; the timbre and the band conditions are
    // held by the model.
    settings.SaveOnExit = m_w.ckbSaveOnExit->isChecked();
    settings.HintsOn = m_w.ckbHint->isChecked();
    settings.SortFiltered = m_w.ckbFilterSort->isChecked();
}

bool PreferencesPage::wpmChosen() const
{
    return m_w.rbtWpm->isChecked();
}

void PreferencesPage::chooseSpeedUnit(bool wpm)
{
    setRadioChecked(m_w.rbtWpm, wpm);
    setRadioChecked(m_w.rbtBpm, !wpm);
}

bool PreferencesPage::englishChosen() const
{
    return m_w.rbtEnglisch->isChecked();
}

void PreferencesPage::showLanguage(bool english)
{
    // Choosing a language button runs the language switch, which applies the texts once more from there.
    setRadioChecked(m_w.rbtDeutsch, !english);
    setRadioChecked(m_w.rbtEnglisch, english);
}

bool PreferencesPage::hintsChosen() const
{
    return m_w.ckbHint->isChecked();
}

bool PreferencesPage::saveOnExit() const
{
    return m_w.ckbSaveOnExit->isChecked();
}

bool PreferencesPage::sortChosen() const
{
    return m_w.ckbFilterSort->isChecked();
}

void PreferencesPage::showSpeedUnit(bool wpm)
{
    // Only visibility changes; spnFrnStdWpMChange keeps the two fields holding the same speed.
    m_w.spnFrnStdWpM->setVisible(wpm);
    m_w.spnFrnStdBpM->setVisible(!wpm);
}

void PreferencesPage::rbtTon1Click()
{
    // Audio takes the timbre first, then the model. The model's notification reaches followModel,
    // which finds this button already checked and sets the audio once more.
    m_engine.audio().setTimbre(Timbre::Sine);
    m_engine.model().setTimbre(static_cast<int>(Timbre::Sine));
}

void PreferencesPage::rbtTon2Click()
{
    m_engine.audio().setTimbre(Timbre::Triangle);
    m_engine.model().setTimbre(static_cast<int>(Timbre::Triangle));
}

void PreferencesPage::rbtTon3Click()
{
    m_engine.audio().setTimbre(Timbre::Sawtooth);
    m_engine.model().setTimbre(static_cast<int>(Timbre::Sawtooth));
}

void PreferencesPage::rbtTon4Click()
{
    m_engine.audio().setTimbre(Timbre::Rect);
    m_engine.model().setTimbre(static_cast<int>(Timbre::Rect));
}

void PreferencesPage::ckbFilterSortClick()
{
    // Sorting changes the word list's input; the page only announces it and leaves the rebuilding
    // to the signal's receiver.
    emit wordListInputChanged();
}

void PreferencesPage::spnFrnStdWpMChange(SpinSliderEdit* changed)
{
    // Each field writes the other at once, also for every digit typed, so a typed speed below the range
    // comes back through the other field's minimum.
    if (changed == m_w.spnFrnStdWpM)
        m_w.spnFrnStdBpM->setValue(wpmToLpm(m_w.spnFrnStdWpM->value()));
    else
        m_w.spnFrnStdWpM->setValue(lpmToWpm(m_w.spnFrnStdBpM->value()));
    // Both values go out after the conversion, so receivers always get the pair as the two fields
    // now hold it.
    emit farnsworthStandardChanged(m_w.spnFrnStdBpM->value(), m_w.spnFrnStdWpM->value());
}

} // namespace piltrane
