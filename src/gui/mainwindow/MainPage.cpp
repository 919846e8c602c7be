/*
 * Binds the main notebook page's controls to the trainer engine and its practice model. Every
 * field, level button, mode button and the echo box writes the whole page into the model through
 * writeModel whenever one of them changes. followModel carries back only a lesson chosen by
 * another writer; m_writingModel keeps the page from reacting to its own writes. Mode buttons also
 * set the engine's practice mode directly, and draw buttons select the pool's draw. The
 * skill-level and preview parts only emit signals or show what the lesson logic hands in.
 * applySessionState enables or greys controls as a run starts and ends.
 */
#include "gui/mainwindow/MainPage.h"

#include "core/keying/ElementTiming.h"
#include "core/lessons/LessonTable.h"
#include "core/material/EditorWordList.h"
#include "core/material/GroupControls.h"
#include "core/session/PracticeModel.h"
#include "core/session/SentTextAccounting.h"
#include "core/settings/PracticeSettings.h"
#include "core/session/TrainerEngine.h"
#include "core/text/Cp1252.h"
#include "core/text/TextResources.h"
#include "gui/mainwindow/ControlHelpers.h"
#include "gui/shell/AccessibleTexts.h"
#include "gui/shell/WindowTexts.h"
#include "gui/widgets/CheckStateSignal.h"
#include "gui/widgets/SpinSliderEdit.h"

#include <QCheckBox>
#include <QEvent>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QScrollBar>

#include <algorithm>

namespace piltrane {

namespace {

// The value a double click on the duration field restores.
constexpr int StandardDuration = 60;

// The engine's texts are CP1252 bytes, while the labels take Unicode.
QString fromBytes(const QByteArray& bytes)
{
    return Cp1252::toUnicode(bytes);
}

} // namespace

MainPage::MainPage(const MainPageWidgets& widgets, TrainerEngine& engine, const TextResources& texts, QObject* parent)
    : WindowArea(parent), m_w(widgets), m_engine(engine), m_texts(texts)
{
    connectChecked(m_w.rbtDatei, this, &MainPage::rbtDateiClick);
    connectChecked(m_w.rbtKlartext, this, &MainPage::rbtKlartextClick);
    connectChecked(m_w.rbtZufallsKlartext, this, &MainPage::rbtZufallsKlartextClick);
    connectChecked(m_w.rbtNormal, this, &MainPage::rbtZufallsKlartextClick);
    connectChecked(m_w.rbtGruppen, this, &MainPage::rbtGruppenClick);
    connectChecked(m_w.rbtGrpEinfach, this, &MainPage::rbtGrpEinfachClick);
    connectChecked(m_w.rbtPseudorufzeichen, this, &MainPage::rbtPseudorufzeichenClick);
    connectChecked(m_w.rbtMenge1, this, &MainPage::rbtMenge1Click);
    connectChecked(m_w.rbtMenge2, this, &MainPage::rbtMenge2Click);
    connectChecked(m_w.rbtGetrennt, this, &MainPage::rbtGetrenntClick);
    connectChecked(m_w.rbtGemischt, this, &MainPage::rbtGemischtClick);
    connect(m_w.spnAnteil, &SpinSliderEdit::doubleClicked, this, &MainPage::spnAnteilDblClick);
    connect(m_w.ckbFilter, &QCheckBox::toggled, this, &MainPage::ckbFilterClick);
    connect(m_w.scrWort, &QScrollBar::valueChanged, this, &MainPage::scrWortChange);
    connectCheckStateChanged(m_w.ckbMitlesen, this, &MainPage::ckbMitlesenClick);
    connect(m_w.spnGruppenZahl, &SpinSliderEdit::doubleClicked, this, &MainPage::spnGruppenZahlDblClick);
    connect(m_w.btnOpen, &QPushButton::clicked, this, &MainPage::openFileClicked);
    // Each of these changes rewrites the full model, so the model matches every control after any
    // single change.
    for (SpinSliderEdit* field : {m_w.spnGruppenZahl, m_w.spnGrpMin, m_w.spnGrpMax, m_w.spnAnteil})
        connect(field, &SpinSliderEdit::changed, this, &MainPage::writeModel);
    // The lesson a run is filed by follows the level and the lesson number.
    for (QRadioButton* level : {m_w.rbtAlle, m_w.rbtLektBis, m_w.rbtLektNeu})
        connect(level, &QRadioButton::toggled, this, &MainPage::writeModel);
    connect(m_w.spnLekt, &SpinSliderEdit::changed, this, &MainPage::writeModel);
    for (QRadioButton* mode : {m_w.rbtDatei, m_w.rbtKlartext, m_w.rbtGruppen, m_w.rbtGrpEinfach,
                               m_w.rbtPseudorufzeichen, m_w.rbtNormal, m_w.rbtZufallsKlartext})
        connect(mode, &QRadioButton::toggled, this, &MainPage::writeModel);
    connectCheckStateChanged(m_w.ckbMitlesen, this, &MainPage::writeModel);
    connectChecked(m_w.rbtLektBis, this, &MainPage::lessonModeChosen);
    connectChecked(m_w.rbtLektNeu, this, &MainPage::lessonModeChosen);
    connectChecked(m_w.rbtAlle, this, &MainPage::allCharactersChosenByLearner);
    connect(m_w.spnLekt, &SpinSliderEdit::changed, this, &MainPage::lessonNumberChanged);
    // The filter turns a press on an enabled new-character button into newCharacterPressed; see
    // eventFilter.
    for (int k = 1; k <= 5; ++k)
        newCharacterButton(k)->installEventFilter(this);
    // A double click on the chosen level builds its pools afresh, as the first click did.
    for (QRadioButton* level : {m_w.rbtAlle, m_w.rbtLektBis, m_w.rbtLektNeu})
        level->installEventFilter(this);

    // The list is empty until the first build.
    m_w.lblWort->setText(lblWortCaption(EditorWordList()));
    // An empty range pins the start word at 0, and the call below shows that number and passes it
    // to the engine.
    m_w.scrWort->setRange(0, 0);
    scrWortChange();
    m_w.lblE->setVisible(false);
    // The model starts from the page's initial controls before the model's own changes are
    // followed.
    writeModel();
    connect(&m_engine.model(), &PracticeModel::changed, this, &MainPage::followModel);
}

void MainPage::loadSettings(const PracticeSettings& s)
{
    // Taken first: each control's handler writes the whole page back into the model.
    const PracticeModel& model = m_engine.model();
    const PracticeMode mode = model.mode();
    const LessonMode lessonMode = model.lessonMode();
    const int lesson = model.lesson();
    const int share = model.share();
    const int duration = model.duration();
    const int groupMin = model.groupMin();
    const int groupMax = model.groupMax();
    const TriState echo = model.echo();

    // Plain text in order and plain text at random both show as rbtKlartext; the word-order
    // buttons tell them apart.
    const bool plainText = mode == PracticeMode::PlainText || mode == PracticeMode::RandomText;
    setRadioChecked(m_w.rbtGruppen, mode == PracticeMode::Groups);
    setRadioChecked(m_w.rbtGrpEinfach, mode == PracticeMode::EasyGroups);
    setRadioChecked(m_w.rbtPseudorufzeichen, mode == PracticeMode::SyntheticCalls);
    setRadioChecked(m_w.rbtKlartext, plainText);
    // The word order buttons keep the file's state while no plain-text mode is chosen.
    setRadioChecked(m_w.rbtNormal, plainText ? mode == PracticeMode::PlainText : s.Normal);
    m_w.ckbFilter->setChecked(s.Filter);
    setRadioChecked(m_w.rbtZufallsKlartext, plainText ? mode == PracticeMode::RandomText : s.RandomText);
    setRadioChecked(m_w.rbtDatei, mode == PracticeMode::File);
    setRadioChecked(m_w.rbtAlle, lessonMode == LessonMode::None);
    setRadioChecked(m_w.rbtLektBis, lessonMode == LessonMode::UpTo);
    setRadioChecked(m_w.rbtLektNeu, lessonMode == LessonMode::New);
    m_w.spnLekt->setValue(lesson);
    setRadioChecked(m_w.rbtMenge1, s.CharSet1Selected);
    setRadioChecked(m_w.rbtMenge2, s.CharSet2Selected);
    setRadioChecked(m_w.rbtGetrennt, s.Separated);
    setRadioChecked(m_w.rbtGemischt, s.Mixed);
    m_w.spnAnteil->setValue(share);
    m_w.spnGruppenZahl->setValue(duration);
    setEditedMark(s.Edited);
    m_w.spnGrpMin->setValue(groupMin);
    m_w.spnGrpMax->setValue(groupMax);

    setTriState(m_w.ckbMitlesen, echo);
}

void MainPage::storeSettings(PracticeSettings& s) const
{
    // The word order buttons go in as shown; under a plain-text mode the model's mode decides them.
    s.Normal = m_w.rbtNormal->isChecked();
    s.Filter = m_w.ckbFilter->isChecked();
    s.RandomText = m_w.rbtZufallsKlartext->isChecked();
    s.CharSet1Selected = m_w.rbtMenge1->isChecked();
    s.CharSet2Selected = m_w.rbtMenge2->isChecked();
    s.Separated = m_w.rbtGetrennt->isChecked();
    s.Mixed = m_w.rbtGemischt->isChecked();
    s.Edited = editedMarkShown();
}

void MainPage::followModel(PracticeModel::Value what)
{
    // Another writer chose the lesson (the copy check's advice): the field shows it and its handlers run, as a
    // lesson typed there would. The page's own writes are already shown.
    if (m_writingModel || what != PracticeModel::Value::Lesson)
        return;
    const int lesson = m_engine.model().lesson();
    // Writing the same value again is skipped, so an unchanged lesson does not run the field's
    // handlers a second time.
    if (m_w.spnLekt->value() != lesson)
        m_w.spnLekt->setValue(lesson);
}

void MainPage::writeModel()
{
    // The flag is raised only for these writes and falls back on return, so followModel ignores
    // exactly the changes made here.
    const QScopedValueRollback writing(m_writingModel, true);
    PracticeModel& model = m_engine.model();
    model.setDuration(m_w.spnGruppenZahl->value());
    model.setGroupMin(m_w.spnGrpMin->value());
    model.setGroupMax(m_w.spnGrpMax->value());
    model.setShare(m_w.spnAnteil->value());
    // The run is filed by its lesson, numbered as the pools number it.
    model.setLessonMode(m_w.rbtLektNeu->isChecked()   ? LessonMode::New
                        : m_w.rbtLektBis->isChecked() ? LessonMode::UpTo
                                                      : LessonMode::None);
    // The level above prefers New over UpTo and treats neither checked as None. The lesson number
    // is written under every level, rbtAlle included.
    model.setLesson(typedLesson());
    model.setMode(chosenMode());
    model.setEcho(triStateOf(m_w.ckbMitlesen));
}

PracticeMode MainPage::chosenMode() const
{
    ModeButtons buttons;
    buttons.datei = m_w.rbtDatei->isChecked();
    buttons.klartext = m_w.rbtKlartext->isChecked();
    buttons.gruppen = m_w.rbtGruppen->isChecked();
    buttons.grpEinfach = m_w.rbtGrpEinfach->isChecked();
    buttons.pseudorufzeichen = m_w.rbtPseudorufzeichen->isChecked();
    buttons.normal = m_w.rbtNormal->isChecked();
    // The engine's current mode goes in with the buttons for practiceModeFromButtons to resolve
    // them.
    return practiceModeFromButtons(buttons, m_engine.practiceMode());
}

bool MainPage::plainTextChosen() const
{
    return m_w.rbtKlartext->isChecked();
}

bool MainPage::allCharactersChosen() const
{
    return m_w.rbtAlle->isChecked();
}

void MainPage::chooseGroups()
{
    setRadioChecked(m_w.rbtGruppen, true);
}

void MainPage::choosePlainText()
{
    setRadioChecked(m_w.rbtKlartext, true);
}

void MainPage::chooseFile()
{
    setRadioChecked(m_w.rbtDatei, true);
}

// ---- mode buttons ---------------------------------------------------------------------------------------------------

void MainPage::rbtDateiClick()
{
    m_engine.setPracticeMode(PracticeMode::File);
}

void MainPage::rbtKlartextClick()
{
    m_engine.setPracticeMode(PracticeMode::PlainText);
}

void MainPage::rbtZufallsKlartextClick()
{
    m_engine.setPracticeMode(PracticeMode::RandomText);
}

void MainPage::rbtGruppenClick()
{
    m_engine.setPracticeMode(PracticeMode::Groups);
}

void MainPage::rbtGrpEinfachClick()
{
    m_engine.setPracticeMode(PracticeMode::EasyGroups);
}

void MainPage::rbtPseudorufzeichenClick()
{
    m_engine.setPracticeMode(PracticeMode::SyntheticCalls);
}

// ---- draw choice ----------------------------------------------------------------------------------------------------

QRadioButton* MainPage::drawRadio(DrawRadio radio) const
{
    // Maps each draw choice to its button.
    switch (radio) {
    case DrawRadio::Set1Only:
        return m_w.rbtMenge1;
    case DrawRadio::Set2Only:
        return m_w.rbtMenge2;
    case DrawRadio::Separate:
        return m_w.rbtGetrennt;
    case DrawRadio::Mixed:
        return m_w.rbtGemischt;
    }
    return nullptr;
}

void MainPage::fillPoolInputs(PoolInputs& inputs) const
{
    inputs.share = m_w.spnAnteil->value();
    // With no draw button chosen the pool draws as with rbtMenge2 (set 1 is not chosen, neither mixed nor
    // separate); only an empty set changes the buttons.
    inputs.radios.selected = DrawRadio::Set2Only;
    // If several buttons were checked, the last one in this order would win.
    for (DrawRadio radio : {DrawRadio::Set1Only, DrawRadio::Set2Only, DrawRadio::Separate, DrawRadio::Mixed}) {
        if (drawRadio(radio)->isChecked())
            inputs.radios.selected = radio;
        // Enabled states are passed along too, so the pool build can see which draw choices are
        // available.
        inputs.radios.setEnabled(radio, drawRadio(radio)->isEnabled());
    }
    inputs.groupsMode = m_w.rbtGruppen->isChecked();
}

void MainPage::showDrawChoice(const PoolBuild& build)
{
    // All four buttons take their enabled state from the build.
    for (DrawRadio radio : {DrawRadio::Set1Only, DrawRadio::Set2Only, DrawRadio::Separate, DrawRadio::Mixed})
        drawRadio(radio)->setEnabled(build.radios.isEnabled(radio));
    // An empty set forces the draw to the other one; the button's click handler agrees with the new pool.
    if (build.pool.set1.isEmpty() || build.pool.set2.isEmpty())
        setRadioChecked(drawRadio(build.radios.selected), true);
}

bool MainPage::editedMarkShown() const
{
    // isHidden rather than isVisible: the mark counts as shown even while its page is not on
    // screen.
    return !m_w.lblE->isHidden();
}

void MainPage::setEditedMark(bool shown)
{
    m_w.lblE->setVisible(shown);
}

void MainPage::rbtMenge1Click()
{
    // The draw buttons change the engine's pool draw at once, through SelectDraw.
    SelectDraw(m_engine.pool(), DrawRadio::Set1Only);
}

void MainPage::rbtMenge2Click()
{
    SelectDraw(m_engine.pool(), DrawRadio::Set2Only);
}

void MainPage::rbtGetrenntClick()
{
    SelectDraw(m_engine.pool(), DrawRadio::Separate);
}

void MainPage::rbtGemischtClick()
{
    SelectDraw(m_engine.pool(), DrawRadio::Mixed);
}

void MainPage::spnAnteilDblClick()
{
    m_w.spnAnteil->setValue(StandardShare);
}

// ---- plain text -----------------------------------------------------------------------------------------------------

bool MainPage::filterChosen() const
{
    return m_w.ckbFilter->isChecked();
}

int MainPage::startWord() const
{
    return m_w.scrWort->value();
}

void MainPage::showWordList(const EditorWordList& list)
{
    // The caption and the bar both come from the same list, so they agree.
    m_w.lblWort->setText(lblWortCaption(list));
    const StartWordBar bar = scrWortRange(list);
    // The range is set before the value because QScrollBar clamps setValue to the current range; a
    // position past the old maximum would otherwise be cut short.
    m_w.scrWort->setRange(bar.minimum, bar.maximum);
    m_w.scrWort->setValue(bar.position);
    // The number shows even when the position was already where the build puts it.
    scrWortChange();
}

WordOrderChoice MainPage::wordOrder() const
{
    WordOrderChoice choice;
    // Checked and enabled states are reported separately, since a locked button can still be
    // checked.
    choice.inOrder = m_w.rbtNormal->isChecked();
    choice.inOrderEnabled = m_w.rbtNormal->isEnabled();
    choice.atRandom = m_w.rbtZufallsKlartext->isChecked();
    choice.atRandomEnabled = m_w.rbtZufallsKlartext->isEnabled();
    choice.filter = m_w.ckbFilter->isChecked();
    choice.filterEnabled = m_w.ckbFilter->isEnabled();
    return choice;
}

void MainPage::setWordOrder(bool inOrder, bool filter)
{
    setRadioChecked(inOrder ? m_w.rbtNormal : m_w.rbtZufallsKlartext, true);
    m_w.ckbFilter->setChecked(filter);
}

void MainPage::ckbFilterClick()
{
    // The change of input is announced every time. A new list is asked for only when the learner
    // toggled the box, not while the program sets the controls.
    emit wordListInputChanged();
    if (!UpdatingControls())
        emit wordListWanted();
}

void MainPage::scrWortChange()
{
    // Both the number label and the engine's start word follow the bar. This is also called
    // directly, because setValue emits no valueChanged when the value stays the same.
    m_w.lblWortNummer->setText(lblWortNummerCaption(m_w.scrWort->value()));
    m_engine.setStartWord(startWord());
}

// ---- Info box -------------------------------------------------------------------------------------------------------

void MainPage::resetFigures()
{
    // The preview character is hidden and the four counters go back to 0.
    m_w.lblLernZeichen->hide();
    for (QLabel* figure : {m_w.lblZeichenZahl, m_w.lblGruppenZahl, m_w.lblZeit, m_w.lblBpmIst})
        figure->setText(QStringLiteral("0"));
    // The output panel is cleared only under full echo (Checked); the other echo states keep their
    // text.
    if (m_w.ckbMitlesen->checkState() == Qt::Checked)
        m_w.pnlOutput->clear();
}

void MainPage::showAccounting(const AccountingStep& step)
{
    // Either part of an accounting step may be absent, and only a present part updates its labels.
    // Without an actual speed, that label keeps its last value.
    if (step.info) {
        m_w.lblZeichenZahl->setText(QString::number(step.info->CharCount));
        m_w.lblGruppenZahl->setText(QString::number(step.info->GroupCount));
        m_w.lblZeit->setText(QString::number(step.info->seconds));
        if (step.info->actualSpeed)
            m_w.lblBpmIst->setText(QString::number(*step.info->actualSpeed));
    }
    if (step.output)
        m_w.pnlOutput->setText(fromBytes(*step.output));
}

void MainPage::showGroupCount(int groups)
{
    m_w.lblGruppenZahl->setText(QString::number(groups));
}

void MainPage::ShowTargetSpeed(int lettersPerMinute)
{
    // The free function decides what to show in the chosen unit; no value leaves the label as it
    // was.
    if (const std::optional<int> shown = piltrane::ShowTargetSpeed(lettersPerMinute, m_engine.model().speedInWpm()))
        m_w.lblBpmSoll->setText(QString::number(*shown));
}

void MainPage::showSpeedUnit(bool wpm, int targetSpeed)
{
    setCaption(m_w.lblBpmSollCpt, m_texts.LoadText(speedCaptionNumber(SetSpeedCaptionTag, wpm)));
    setCaption(m_w.lblBpmIstCpt, m_texts.LoadText(speedCaptionNumber(ActualSpeedCaptionTag, wpm)));
    ShowTargetSpeed(targetSpeed);
    // The actual-speed label still holds its figure in the old unit. It is read back and converted
    // to the new one, and text that is not a number reads as 0.
    const int actual = m_w.lblBpmIst->text().toInt();
    m_w.lblBpmIst->setText(QString::number(wpm ? lpmToWpm(actual) : wpmToLpm(actual)));
}

void MainPage::showDirectFileName(const QString& fullName)
{
    // Only the file part is shown; for example, a full path ending in texts/story.txt shows
    // story.txt.
    m_w.pnlDateiName->setText(QFileInfo(fullName).fileName());
}

bool MainPage::isPreviewArea(const QObject* receiver) const
{
    // The info box and the five new-character buttons count as the preview's area.
    return receiver == m_w.gpbInfo || receiver == m_w.btnChr1 || receiver == m_w.btnChr2 || receiver == m_w.btnChr3 ||
           receiver == m_w.btnChr4 || receiver == m_w.btnChr5;
}

// ---- skill level ----------------------------------------------------------------------------------------------------

QPushButton* MainPage::newCharacterButton(int k) const
{
    const std::array<QPushButton*, 5> buttons{m_w.btnChr1, m_w.btnChr2, m_w.btnChr3, m_w.btnChr4, m_w.btnChr5};
    // k outside 1..5 is clamped, so k = 0 gives btnChr1 and k = 9 gives btnChr5 rather than
    // reading past the array.
    return buttons[std::clamp(k, 1, 5) - 1];
}

int MainPage::typedLesson() const
{
    return m_w.spnLekt->value();
}

bool MainPage::newLessonChosen() const
{
    return m_w.rbtLektNeu->isChecked();
}

void MainPage::showNewCharacters(const QStringList& captions, const QString& lessonWord)
{
    for (int k = 1; k <= 5; ++k) {
        // A missing caption shows as a single space; with three captions, buttons 4 and 5 are
        // blank.
        newCharacterButton(k)->setText(captions.value(k - 1, QStringLiteral(" ")));
        newCharacterButton(k)->setAccessibleName(previewName(captions.value(k - 1), m_texts));
    }
    setCaption(m_w.Label16, lessonWord);
}

QString MainPage::newCharacterCaption(int k) const
{
    return newCharacterButton(k)->text();
}

void MainPage::restrictToLessonModes()
{
    // A plain-text choice survives the switch to a lesson mode; any other mode falls back to
    // groups.
    if (!m_w.rbtKlartext->isChecked())
        setRadioChecked(m_w.rbtGruppen, true);
    setEnabled({m_w.rbtGrpEinfach, m_w.rbtPseudorufzeichen, m_w.rbtDatei, m_w.pnlDateiName, m_w.btnOpen}, false);
}

void MainPage::liftLessonRestriction()
{
    // While a run locks the mode choice, unlocking brings the choices back.
    if (!m_w.rbtGruppen->isEnabled())
        return;
    setEnabled({m_w.rbtGrpEinfach, m_w.rbtPseudorufzeichen, m_w.rbtDatei, m_w.pnlDateiName, m_w.btnOpen}, true);
}

void MainPage::chooseMixedDraw()
{
    // All four draw buttons come back and the mixed draw is chosen, as each lesson build starts.
    setEnabled({m_w.rbtMenge1, m_w.rbtMenge2, m_w.rbtGetrennt, m_w.rbtGemischt}, true);
    setRadioChecked(m_w.rbtGemischt, true);
}

void MainPage::showPreviewCharacter(const QString& text)
{
    m_w.lblLernZeichen->setText(text);
    // An empty text hides the label. A non-empty one is raised above the widgets it overlaps.
    m_w.lblLernZeichen->setVisible(!text.isEmpty());
    if (!text.isEmpty())
        m_w.lblLernZeichen->raise();
}

bool MainPage::eventFilter(QObject* watched, QEvent* event)
{
    // A double click on an already checked level repeats its signal, then returns false so the
    // button still receives the event.
    if (event->type() == QEvent::MouseButtonDblClick) {
        if (watched == m_w.rbtAlle && m_w.rbtAlle->isChecked())
            emit allCharactersChosenByLearner();
        else if ((watched == m_w.rbtLektBis || watched == m_w.rbtLektNeu) &&
                 static_cast<QRadioButton*>(watched)->isChecked())
            emit lessonModeChosen();
        return false;
    }
    if (event->type() == QEvent::MouseButtonPress) {
        for (int k = 1; k <= 5; ++k) {
            // A press on a disabled button is not consumed and goes on to the base filter.
            if (watched == newCharacterButton(k) && newCharacterButton(k)->isEnabled()) {
                emit newCharacterPressed(k);
                // The button only stands for its character; it does not stay down.
                return true;
            }
        }
    }
    return WindowArea::eventFilter(watched, event);
}

void MainPage::ckbMitlesenClick()
{
    // The accounting switches to the echo mode chosen in the tri-state box and returns the text
    // for that mode, which replaces the panel's contents.
    const QByteArray shown = m_engine.accounting().selectEchoMode(EchoModeFromTriState(triStateOf(m_w.ckbMitlesen)),
                                                                  m_texts.EnglishActive());
    m_w.pnlOutput->setText(fromBytes(shown));
}

void MainPage::spnGruppenZahlDblClick()
{
    // A double click restores StandardDuration, 60.
    m_w.spnGruppenZahl->setValue(StandardDuration);
}

// ---- locking --------------------------------------------------------------------------------------------------------

void MainPage::applySessionState(const SessionView& view)
{
    // When idle, every control is enabled again, except that file, easy-group and synthetic-call
    // choices and the open button need rbtAlle.
    if (view.state == SessionState::Idle) {
        // File, letter-group and callsign practice need all characters, not a lesson's.
        const bool allCharacters = m_w.rbtAlle->isChecked();
        m_w.rbtDatei->setEnabled(allCharacters);
        setEnabled({m_w.rbtKlartext, m_w.rbtNormal, m_w.ckbFilter, m_w.rbtZufallsKlartext, m_w.rbtGruppen}, true);
        setEnabled({m_w.rbtGrpEinfach, m_w.rbtPseudorufzeichen, m_w.btnOpen}, allCharacters);
        setEnabled({m_w.rbtMenge1, m_w.rbtMenge2, m_w.rbtGetrennt, m_w.rbtGemischt, m_w.btnChr1, m_w.btnChr2,
                    m_w.btnChr3, m_w.btnChr4, m_w.btnChr5, m_w.spnAnteil, m_w.spnLekt, m_w.rbtAlle, m_w.rbtLektBis,
                    m_w.rbtLektNeu, m_w.scrWort},
                   true);
        // Captions greyed during a run get the window's normal text colour back.
        for (QWidget* caption : {static_cast<QWidget*>(m_w.lblChr), static_cast<QWidget*>(m_w.spnAnteil),
                                 static_cast<QWidget*>(m_w.spnLekt), static_cast<QWidget*>(m_w.lblAnteil),
                                 static_cast<QWidget*>(m_w.lblProz), static_cast<QWidget*>(m_w.lblWort),
                                 static_cast<QWidget*>(m_w.lblWortNummer)})
            setTextColour(caption, windowText());
        return;
    }
    // During any run, the mode, word-order, start-word and new-character controls are locked,
    // whatever the mode.
    m_w.rbtDatei->setEnabled(false);
    setEnabled({m_w.rbtKlartext, m_w.rbtNormal, m_w.ckbFilter, m_w.rbtZufallsKlartext, m_w.rbtGruppen,
                m_w.rbtGrpEinfach, m_w.rbtPseudorufzeichen, m_w.btnOpen, m_w.btnChr1, m_w.btnChr2, m_w.btnChr3,
                m_w.btnChr4, m_w.btnChr5, m_w.scrWort},
               false);
    setTextColour(m_w.lblWort, greyText());
    setTextColour(m_w.lblWortNummer, greyText());
    // In group practice the set choice, share and lesson stay usable: they apply from the next draw.
    if (view.mode != PracticeMode::Groups) {
        // In any other mode, the draw, level, lesson and share are fixed for the whole run and
        // their captions greyed.
        setEnabled({m_w.rbtMenge1, m_w.rbtMenge2, m_w.rbtGetrennt, m_w.rbtGemischt, m_w.rbtAlle, m_w.rbtLektBis,
                    m_w.rbtLektNeu, m_w.spnAnteil, m_w.spnLekt},
                   false);
        for (QWidget* caption : {static_cast<QWidget*>(m_w.spnAnteil), static_cast<QWidget*>(m_w.spnLekt),
                                 static_cast<QWidget*>(m_w.lblAnteil), static_cast<QWidget*>(m_w.lblProz),
                                 static_cast<QWidget*>(m_w.lblChr)})
            setTextColour(caption, greyText());
    }
}

} // namespace piltrane
