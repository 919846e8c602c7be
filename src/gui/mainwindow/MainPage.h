#pragma once

#include "core/material/CharacterPool.h"
#include "core/session/PracticeModeChoice.h"
#include "core/session/PracticeModel.h"
#include "gui/mainwindow/WindowArea.h"

#include <optional>

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QScrollBar;

namespace piltrane {

class EditorWordList;
class SpinSliderEdit;
class TextResources;
class TrainerEngine;
struct AccountingStep;

/// The main page's widgets: the skill level, the practice mode and the Info box (the rhythm group is an area of
/// its own).
struct MainPageWidgets
{
    // Skill level
    QRadioButton* rbtAlle;
    QLabel* lblE;
    QRadioButton* rbtLektBis;
    QRadioButton* rbtLektNeu;
    SpinSliderEdit* spnLekt;
    QLabel* lblChr;
    QPushButton* btnChr1;
    QPushButton* btnChr2;
    QPushButton* btnChr3;
    QPushButton* btnChr4;
    QPushButton* btnChr5;
    // Practice mode
    SpinSliderEdit* spnGruppenZahl;
    QRadioButton* rbtGruppen;
    SpinSliderEdit* spnGrpMin;
    SpinSliderEdit* spnGrpMax;
    QRadioButton* rbtMenge1;
    QRadioButton* rbtMenge2;
    QRadioButton* rbtGetrennt;
    QRadioButton* rbtGemischt;
    QLabel* lblAnteil;
    SpinSliderEdit* spnAnteil;
    QLabel* lblProz;
    QRadioButton* rbtGrpEinfach;
    QRadioButton* rbtPseudorufzeichen;
    QRadioButton* rbtKlartext;
    QScrollBar* scrWort;
    QLabel* lblWortNummer;
    QLabel* lblWort;
    QRadioButton* rbtNormal;
    QRadioButton* rbtZufallsKlartext;
    QCheckBox* ckbFilter;
    QRadioButton* rbtDatei;
    QPushButton* btnOpen;
    QLabel* pnlDateiName;
    // Info box
    QGroupBox* gpbInfo;
    QCheckBox* ckbMitlesen;
    QLabel* pnlOutput;
    QLabel* lblZeichenZahl;
    QLabel* lblGruppenZahl;
    QLabel* lblZeit;
    QLabel* lblBpmSollCpt;
    QLabel* lblBpmSoll;
    QLabel* lblBpmIstCpt;
    QLabel* lblBpmIst;
    QLabel* lblLernZeichen;
    // Skill level: the word beside the lesson number
    QLabel* Label16;
};

/// The plain-text choices of the main page that the editor page repeats.
struct WordOrderChoice
{
    bool inOrder = false;       ///< rbtNormal checked
    bool inOrderEnabled = true; ///< rbtNormal enabled
    bool atRandom = false;      ///< rbtZufallsKlartext checked
    bool atRandomEnabled = true;
    bool filter = false; ///< ckbFilter checked
    bool filterEnabled = true;
};

/// The main page: the skill level with the edited mark and the new-character buttons, the practice mode with
/// the group lengths, the draw choice and share, the start word and filter of plain text and the direct
/// file, and the Info box with the echo and the counters.
class MainPage : public WindowArea
{
    Q_OBJECT

public:
    MainPage(const MainPageWidgets& widgets, TrainerEngine& engine, const TextResources& texts,
             QObject* parent = nullptr);

    void applySessionState(const SessionView& view) override;
    /// The practice mode, the level, the group lengths and the echo as the model holds them; the word order when
    /// no plain-text mode is chosen, the draw choice, the filter and the edited mark from the file.
    void loadSettings(const PracticeSettings& settings) override;
    void storeSettings(PracticeSettings& settings) const override;

    /// The practice mode the mode buttons choose now.
    PracticeMode chosenMode() const;
    bool plainTextChosen() const;
    bool allCharactersChosen() const;
    void chooseGroups();
    void choosePlainText();
    void chooseFile();

    // ---- the pool's draw choice ----
    /// Its part of what the pool is built from: the share, the draw buttons and whether groups are chosen.
    void fillPoolInputs(PoolInputs& inputs) const;
    /// The draw buttons after a pool build.
    void showDrawChoice(const PoolBuild& build);
    bool editedMarkShown() const;
    void setEditedMark(bool shown);

    // ---- plain text ----
    bool filterChosen() const;
    /// The start word number, 1-based (the position of `scrWort`); 0 while the list is empty.
    int startWord() const;
    /// The count of the new word list and the start word 1.
    void showWordList(const EditorWordList& list);
    WordOrderChoice wordOrder() const;
    /// The editor page's mirrors were changed by the learner.
    void setWordOrder(bool inOrder, bool filter);

    // ---- Info box ----
    /// Before a run: the figures at 0 and no previewed character; the echo is cleared when it shows every
    /// character.
    void resetFigures();
    void showAccounting(const AccountingStep& step);
    void showGroupCount(int groups);
    /// `lettersPerMinute` as the integer dot unit realises it, in the unit in use. Nothing for 0.
    void ShowTargetSpeed(int lettersPerMinute);
    /// The captions of the set and actual speed and the shown speeds in the unit chosen.
    void showSpeedUnit(bool wpm, int targetSpeed);
    /// The direct file's name as the page shows it.
    void showDirectFileName(const QString& fullName);
    /// Whether a mouse release over `receiver` ends a held preview (the Info box and the new-character
    /// buttons).
    bool isPreviewArea(const QObject* receiver) const;

    // ---- skill level ----
    /// The lesson number as typed in `spnLekt` (not clamped; text that is no number reads as its minimum).
    int typedLesson() const;
    /// `rbtLektNeu` is chosen (new mode); else `rbtLektBis` or `rbtAlle`.
    bool newLessonChosen() const;
    /// The new-character buttons' captions (five) and the word beside the lesson number.
    void showNewCharacters(const QStringList& captions, const QString& lessonWord);
    /// The caption of new-character button k (1..5).
    QString newCharacterCaption(int k) const;
    /// A lesson mode allows only five-character groups and plain text: groups are chosen unless plain text is,
    /// and the letter-group, callsign and file choices are disabled.
    void restrictToLessonModes();
    /// All characters: the letter-group, callsign and file choices come back, unless a run locks the modes.
    void liftLessonRestriction();
    /// A lesson's pools draw from both sets, mixed: the four draw buttons enabled and `rbtGemischt` chosen.
    void chooseMixedDraw();
    /// The character being previewed, large over the Info box; an empty text hides it.
    void showPreviewCharacter(const QString& text);

signals:
    /// The filter changed outside the program's own writing: the word list is to be rebuilt now.
    void wordListWanted();
    void openFileClicked();
    /// `rbtLektBis` or `rbtLektNeu` was chosen.
    void lessonModeChosen();
    /// `rbtAlle` was chosen.
    void allCharactersChosenByLearner();
    /// The lesson number changed.
    void lessonNumberChanged();
    /// New-character button k (1..5) was pressed with any mouse button.
    void newCharacterPressed(int k);

public slots:
    void rbtDateiClick();
    void rbtKlartextClick();
    /// Also the handler of rbtNormal: at Start the mode is taken from the buttons anyway.
    void rbtZufallsKlartextClick();
    void rbtGruppenClick();
    void rbtGrpEinfachClick();
    void rbtPseudorufzeichenClick();
    void rbtMenge1Click();
    void rbtMenge2Click();
    void rbtGetrenntClick();
    void rbtGemischtClick();
    void spnAnteilDblClick();
    void ckbFilterClick();
    void scrWortChange();
    /// The echo mode from ckbMitlesen.
    void ckbMitlesenClick();
    void spnGruppenZahlDblClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    /// Writes this area's practice values into the engine's model, where they change.
    void writeModel();
    void followModel(PracticeModel::Value what);
    QRadioButton* drawRadio(DrawRadio radio) const;
    QPushButton* newCharacterButton(int k) const;

    MainPageWidgets m_w;
    TrainerEngine& m_engine;
    const TextResources& m_texts;
    /// The page is writing its values into the model: following the model would echo them back.
    bool m_writingModel = false;
};

} // namespace piltrane
