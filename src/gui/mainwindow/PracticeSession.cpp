/*
 * Runs one practice session of the main window. Start checks the inputs, resets sequencer and
 * accounting, and picks a text generator by mode. It then loops, handing one character at a time
 * to the keying sequencer through CurrentChar and waiting in a nested event loop until CharTaken
 * is set. Because those waits pump events, a second Start click (Pause or Continue) and a Fertig
 * click run inside the loop; Fertig only sets AbortRequested, which WaitCharTaken then acts on.
 * State is shared through the sequencer flags and MainWindowState (sessionState, QuitRequest,
 * PauseElapsed), while LockControls and UnlockControls bracket a run.
 */
#include "gui/mainwindow/PracticeSession.h"

#include "ui_TfrmCW.h"

#include "core/keying/AudioOutput.h"
#include "core/keying/KeyingSequencer.h"
#include "core/keying/KeyingTimer.h"
#include "core/keying/MorseTable.h"
#include "core/material/EasyGroupsGenerator.h"
#include "core/material/FileTextGenerator.h"
#include "core/material/GroupControls.h"
#include "core/material/GroupsGenerator.h"
#include "core/material/PlainTextGenerator.h"
#include "core/material/RandomTextGenerator.h"
#include "core/material/SyntheticCallsGenerator.h"
#include "core/session/CountWeights.h"
#include "core/session/SentTextAccounting.h"
#include "core/text/Cp1252.h"
#include "gui/mainwindow/ControlHelpers.h"
#include "gui/mainwindow/PoolPageController.h"
#include "gui/mainwindow/PracticeModeButtons.h"
#include "gui/mainwindow/SpeedControls.h"
#include "gui/mainwindow/WordListController.h"
#include "gui/mainwindow/TfrmCW.h"
#include "gui/widgets/SpinSliderEdit.h"

#include <QApplication>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>

#include <algorithm>
#include <vector>

namespace piltrane {

namespace {

// Bounds spnBpm is clamped into at every Start click, e.g. 5 becomes 10 and 700 becomes 600.
constexpr int MinSpeed = 10;
constexpr int MaxSpeed = 600;
/// The timer's interval before the start signal: the pause between Start and the first element.
constexpr int LeadInMs = 50;
// Value a double click on spnGruppenZahl restores.
constexpr int StandardDuration = 60;

// Only the control's foreground role changes, so labels and spin fields can look greyed or normal
// independently of their enabled state.
void setTextColour(QWidget* control, const QColor& colour)
{
    QPalette palette = control->palette();
    palette.setColor(control->foregroundRole(), colour);
    control->setPalette(palette);
}

// Disabled text colour of the application palette, used to grey controls while a run locks them.
QColor greyText()
{
    return QApplication::palette().color(QPalette::Disabled, QPalette::WindowText);
}

QColor windowText()
{
    return QApplication::palette().color(QPalette::Active, QPalette::WindowText);
}

QColor buttonText()
{
    return QApplication::palette().color(QPalette::Active, QPalette::ButtonText);
}

void setEnabled(std::initializer_list<QWidget*> controls, bool enabled)
{
    for (QWidget* control : controls)
        control->setEnabled(enabled);
}

} // namespace

// The group controls are owned here and handed to the group generators; refreshGroupControls
// copies the spin values into them before each character.
PracticeSession::PracticeSession(Ui::TfrmCW& form, TfrmCW& window, QObject* parent)
    : QObject(parent), m_ui(form), m_window(window), m_state(window.state()),
      m_groupControls(std::make_unique<GroupControls>())
{
    connect(m_ui.btnStart, &QPushButton::clicked, this, &PracticeSession::btnStartClick);
    connect(m_ui.btnFertig, &QPushButton::clicked, this, &PracticeSession::btnFertigClick);
    connect(m_ui.btnOpen, &QPushButton::clicked, this, &PracticeSession::btnOpenClick);
    connect(m_ui.spnGruppenZahl, &SpinSliderEdit::doubleClicked, this, &PracticeSession::spnGruppenZahlDblClick);
}

PracticeSession::~PracticeSession() = default;

// ---- Start, Pause, Continue ---------------------------------------------------------------------------------------

void PracticeSession::btnStartClick()
{
    // Runs before the state dispatch, so Pause and Continue clicks also clamp the speed field and
    // take over a changed tone frequency.
    KeyingSequencer& sequencer = m_window.sequencer();
    sequencer.ReloadTone = true;
    const int speed = std::clamp(m_ui.spnBpm->value(), MinSpeed, MaxSpeed);
    if (speed != m_ui.spnBpm->value())
        m_ui.spnBpm->setValue(speed);
    m_window.audioOutput().setToneFrequency(m_ui.spnTon->value());

    // A click re-entered from a running practice only pauses or continues it.
    switch (m_state.sessionState) {
    case SessionState::Running:
        Pause();
        return;
    case SessionState::Paused:
        Continue();
        return;
    case SessionState::Idle:
        Start();
        return;
    }
}

void PracticeSession::Start()
{
    KeyingSequencer& sequencer = m_window.sequencer();
    KeyingTimer& timer = m_window.keyingTimer();
    AudioOutput& audio = m_window.audioOutput();
    SentTextAccounting& accounting = m_window.accounting();

    // 2.
    audio.setPaused(true, timer.stamp());
    audio.StartAudio(timer.stamp());
    // The timer stays off through the setup and is enabled only after the mode checks pass; as
    // LockControls also comes after them, each early return below leaves the timer off and
    // sessionState Idle.
    timer.setEnabled(false);
    m_state.PreviewHeld = false;
    m_ui.lblLernZeichen->hide();
    for (QLabel* figure : {m_ui.lblZeichenZahl, m_ui.lblGruppenZahl, m_ui.lblZeit, m_ui.lblBpmIst})
        figure->setText(QStringLiteral("0"));
    // 3.
    sequencer.EffectiveSpeed = m_ui.spnBpm->value();
    // Element times are derived from the EffectiveSpeed set just before, so these two lines keep
    // their order.
    m_window.m_speed->ComputeElementTimes();
    accounting.speedVariation().setTarget(m_ui.spnDeltaBpm->value());
    accounting.speedVariation().setPeriod(m_ui.spnDeltaSek->value());
    m_window.m_speed->ShowTargetSpeed(m_ui.spnBpm->value());
    // 4.
    if (m_ui.ckbMitlesen->checkState() == Qt::Checked)
        m_ui.pnlOutput->clear();
    // 5.
    sequencer.KeyUp();
    // 6. Start pressed on a page of material takes that material.
    const int page = m_ui.nbkNotebook->currentIndex();
    // On the character set page Start means group practice unless plain text is chosen: rbtGruppen
    // is checked and the pools are built from the page.
    if (page == CharacterSetPage && !m_ui.rbtKlartext->isChecked()) {
        setRadioChecked(m_ui.rbtGruppen, true);
        BuildPools();
    } else if (page == EditorPage) {
        setRadioChecked(m_ui.rbtKlartext, true);
    }
    // 7.
    if (m_state.EditorChanged)
        m_window.tabTabSetChange(m_ui.tabTabSet->currentIndex());
    // 8.
    if (m_ui.rbtKlartext->isChecked() && m_state.WordListStale) {
        m_state.WordListStale = false;
        BuildWordList();
    }
    // The mode is recomputed from the buttons as they stand after the page switch above; with no
    // mode button checked it keeps its previous value.
    m_state.practiceMode = practiceModeFromButtons(ModeButtons::fromForm(m_ui), m_state.practiceMode);
    const PracticeMode mode = m_state.practiceMode;
    // 9.
    accounting.log().separateRun();
    // 10.
    sequencer.resetForRun();
    m_state.PauseElapsed = Nanos{0};
    accounting.resetForRun();
    // An abort flag left from earlier is cleared so it cannot end this run at its first wait.
    AbortRequested = false;
    timer.setEnabled(false);
    // The first tick comes LeadInMs after the timer is enabled, which gives the lead-in pause.
    timer.setInterval(LeadInMs);

    // 11.
    std::unique_ptr<PracticeTextGenerator> generator;
    // This switch only checks the material; of all generators only the file one is made here,
    // since the file must be known to exist first.
    switch (mode) {
    case PracticeMode::File:
        // No file chosen yet: the open dialog is shown instead and the run does not start;
        // choosing a file checks rbtDatei, so the next Start uses it.
        if (m_directFileName.isEmpty()) {
            btnOpenClick();
            return;
        }
        // A file that no longer exists ends Start without a message.
        if (!QFileInfo::exists(m_directFileName))
            return;
        generator = std::make_unique<FileTextGenerator>(m_directFileName);
        break;
    case PracticeMode::PlainText:
    case PracticeMode::RandomText:
        // An empty word list sends the learner to the editor page instead, and the pending start
        // signal is dropped.
        if (wordList().isEmpty()) {
            m_ui.tabTabSet->setCurrentIndex(EditorPage);
            m_window.tabTabSetClick();
            m_ui.memEdit->setFocus();
            sequencer.StartSignalPending = false;
            return;
        }
        break;
    case PracticeMode::Groups:
    case PracticeMode::EasyGroups:
    case PracticeMode::SyntheticCalls:
        break;
    }

    // 12.
    setStartCaption(SessionState::Running);
    m_state.sessionState = SessionState::Running;
    LockControls();
    // Group modes rebuild the pools with the run's generator (see BuildPools).
    if (mode == PracticeMode::Groups || mode == PracticeMode::EasyGroups)
        BuildPools();
    if (mode == PracticeMode::File)
        m_state.FileRunStarted = true;
    sequencer.TextActive = true;
    sequencer.CharTaken = true;
    sequencer.KeyingEnabled = true;
    // Only the random modes reseed; file and plain-text generators get no random source. The
    // 64-bit clock count is folded by XOR of its halves, e.g. 0x0000000500000003 gives 3 ^ 5 = 6.
    if (mode != PracticeMode::File && mode != PracticeMode::PlainText) {
        const auto stamp = static_cast<std::uint64_t>(timer.clock().now().count());
        m_random.reseed(static_cast<std::uint32_t>(stamp ^ (stamp >> 32)));
    }
    accounting.resetElapsed();
    timer.setEnabled(true);

    // 13.
    refreshGroupControls();
    // Builds the generator for every mode but File, whose generator already exists from the checks
    // above.
    switch (mode) {
    case PracticeMode::Groups:
        generator = std::make_unique<GroupsGenerator>(pool(), *m_groupControls, m_random);
        break;
    case PracticeMode::EasyGroups:
        generator = std::make_unique<EasyGroupsGenerator>(NextIsConsonant, pool(), *m_groupControls, m_random);
        break;
    case PracticeMode::SyntheticCalls:
        generator = std::make_unique<SyntheticCallsGenerator>(m_random);
        break;
    case PracticeMode::PlainText:
        generator = std::make_unique<PlainTextGenerator>(wordList(), m_window.wordListController().startWord());
        break;
    case PracticeMode::RandomText:
        generator =
            std::make_unique<RandomTextGenerator>(wordList(), m_window.wordListController().startWord(), m_random);
        break;
    case PracticeMode::File:
        break;
    }
    // The loops return true when the run was stopped by abort, quit or shutdown; only a natural
    // end (duration reached or material exhausted) gets the closing sequence.
    const bool stopped = mode == PracticeMode::File ? runFileLoop(*generator) : runLoop(*generator);
    if (!stopped)
        EndOfRun(mode);
}

// Each unit starts with beginUnit, and a failed start ends the run; within a unit each character
// waits in takeTurn until the sequencer took the previous one, which is then accounted, and only
// then is CurrentChar replaced by the next.
bool PracticeSession::runLoop(PracticeTextGenerator& generator)
{
    KeyingSequencer& sequencer = m_window.sequencer();
    while (!durationReached()) {
        if (!generator.beginUnit())
            break;
        while (generator.hasNextChar()) {
            if (takeTurn())
                return true;
            // The learner may change group lengths and share during the run, for instance while paused.
            refreshGroupControls();
            // The generator sees the echo line through fromRawData, which does not copy, so the
            // string must stay unchanged until nextChar returns.
            const std::string& echo = m_window.accounting().echoLine().text();
            sequencer.CurrentChar = static_cast<std::uint8_t>(
                generator.nextChar(QByteArray::fromRawData(echo.data(), static_cast<qsizetype>(echo.size()))));
        }
    }
    return false;
}

// Each unit here yields one character, sent only if it or the one before it has weight. With
// zero-weight spaces: after A the first space is sent and sets lastWeight to 0, a second space
// fails both tests and is skipped, yet CurrentChar is still replaced by the next character.
// lastWeight starts at 1 so the first turn is always taken.
bool PracticeSession::runFileLoop(PracticeTextGenerator& generator)
{
    // Characters that count nothing (spaces, line ends) are sent only after one that counts, so a run of
    // them shrinks to its first one.
    KeyingSequencer& sequencer = m_window.sequencer();
    const CountWeights& weights = m_window.countWeights();
    int lastWeight = 1;
    while (!durationReached() && generator.beginUnit()) {
        if (lastWeight > 0 || weights[sequencer.CurrentChar] > 0) {
            if (takeTurn())
                return true;
        }
        lastWeight = weights[sequencer.CurrentChar];
        sequencer.CurrentChar = static_cast<std::uint8_t>(generator.nextChar());
    }
    return false;
}

// Closes a run that ended by itself: after the accounting, the end-of-message character and a
// terminating 0 are handed over one by one, each after the previous was taken, and the controls
// are unlocked once the last wait returns false. A wait returning true ends it early without
// UnlockControls here; the abort path unlocks inside WaitCharTaken.
void PracticeSession::EndOfRun(PracticeMode mode)
{
    KeyingSequencer& sequencer = m_window.sequencer();
    // 1. The space after the last word is taken once more: two word gaps before AR.
    if (mode == PracticeMode::PlainText || mode == PracticeMode::RandomText) {
        // A close during this wait stops the timer; the next wait then ends the run.
        QEventLoop loop;
        // processEvents blocks until an event arrives, so the check repeats on each tick or click.
        while (!sequencer.CharTaken && !m_state.QuitRequest)
            loop.processEvents(QEventLoop::WaitForMoreEvents);
        sequencer.CharTaken = false;
    }
    // 2. The character being keyed and the one handed over last.
    AccountChar();
    AccountChar();
    // 3. Closing characters, not accounted; code 0 only marks the end.
    std::vector<std::uint8_t> closing{EndOfMessageChar, 0};
    // File runs put a space before the end-of-message character.
    if (mode == PracticeMode::File)
        closing.insert(closing.begin(), ' ');
    for (const std::uint8_t c : closing) {
        if (WaitCharTaken())
            return;
        sequencer.CharTaken = false;
        sequencer.CurrentChar = c;
    }
    // 4. AR has been keyed completely.
    if (WaitCharTaken())
        return;
    sequencer.CharTaken = false;
    // 5.
    m_ui.lblGruppenZahl->setText(QString::number(m_window.accounting().GroupCount()));
    // UnlockControls sets sessionState to Idle, so the next Start click begins a new run.
    UnlockControls();
}

// Reached by a re-entered Start click inside a wait of the running loop; that wait resumes pumping
// after this returns, now with keying and timer off until the next click.
void PracticeSession::Pause()
{
    KeyingSequencer& sequencer = m_window.sequencer();
    KeyingTimer& timer = m_window.keyingTimer();
    // 1. A pause never cuts a character short.
    waitCharFinished();
    // 2.
    sequencer.KeyUp();
    m_window.audioOutput().StopAudioNow(timer.stamp());
    // 3.
    m_state.PauseElapsed = timer.clock().now() - sequencer.SessionStart;
    // 4.
    LockControls();
    // Lesson editing, Fertig and the tabs are allowed in a pause though not during keying.
    m_ui.btnEditLekt->setEnabled(true);
    setStartCaption(SessionState::Paused);
    m_window.setTabStripTextColour(buttonText());
    m_ui.btnFertig->setEnabled(true);
    // 5.
    m_state.sessionState = SessionState::Paused;
    sequencer.KeyingEnabled = false;
    timer.setEnabled(false);
    setEnabled({m_ui.tabTabSet, m_ui.btnHelp, m_ui.btnAbout}, true);
    setSpinEditsEditable(true);
}

void PracticeSession::Continue()
{
    KeyingSequencer& sequencer = m_window.sequencer();
    KeyingTimer& timer = m_window.keyingTimer();
    AudioOutput& audio = m_window.audioOutput();
    // 1.
    audio.setPaused(true, timer.stamp());
    audio.StartAudio(timer.stamp());
    // 2. The learner may have changed the sets while paused.
    if (m_ui.nbkNotebook->currentIndex() == CharacterSetPage)
        BuildPools();
    // 3.
    setStartCaption(SessionState::Running);
    LockControls();
    timer.setEnabled(true);
    m_ui.tabTabSet->setEnabled(false);
    // 4. The paused interval does not count as elapsed time.
    m_state.sessionState = SessionState::Running;
    sequencer.KeyingEnabled = true;
    // SessionStart is shifted so the pause is excluded: paused 40 s into the run and continued at
    // clock time T gives SessionStart = T - 40 s.
    sequencer.SessionStart = timer.clock().now() - m_state.PauseElapsed;
}

// ---- Abort and the wait ---------------------------------------------------------------------------------------------

void PracticeSession::btnFertigClick()
{
    KeyingSequencer& sequencer = m_window.sequencer();
    KeyingTimer& timer = m_window.keyingTimer();
    // Only requests the abort; the pending WaitCharTaken ends the run once this click returns.
    // Exit and Start stay disabled until UnlockControls re-enables them.
    if (m_state.sessionState != SessionState::Idle) {
        AbortRequested = true;
        setEnabled({m_ui.btnExit, m_ui.btnStart}, false);
        waitCharFinished();
        sequencer.CurrentChar = 0;
        sequencer.CurrentPattern = {};
        // The character just completed is not accounted.
        m_window.accounting().setPreviousChar(0);
        m_window.audioOutput().StopAudioNow(timer.stamp());
    }
    // In a pause SessionStart is set as Continue would, so the elapsed time stops where the pause
    // began.
    if (m_state.sessionState == SessionState::Paused && m_state.PauseElapsed > Nanos{0})
        sequencer.SessionStart = timer.clock().now() - m_state.PauseElapsed;
}

// Returns false once the sequencer has taken the character, true when the run must end (shutdown,
// abort or quit); callers return at once on true.
bool PracticeSession::WaitCharTaken()
{
    KeyingSequencer& sequencer = m_window.sequencer();
    KeyingTimer& timer = m_window.keyingTimer();
    QEventLoop loop;
    for (;;) {
        // Once the application is going down no tick comes any more; the run ends.
        if (QCoreApplication::closingDown())
            return true;
        // Sleeps until the next event (a tick, a click) unless the character has been taken already or a stop
        // was requested while no wait was pumping (the close flow stops the timer: no tick would wake us).
        if (!AbortRequested && !m_state.QuitRequest)
            loop.processEvents(sequencer.CharTaken ? QEventLoop::AllEvents : QEventLoop::WaitForMoreEvents);
        // Abort path: the sequencer is reset to idle; UnlockControls enables the timer, which is
        // switched off again right after, and a last AccountChar runs on the cleared character.
        if (AbortRequested) {
            AbortRequested = false;
            waitCharFinished();
            UnlockControls();
            sequencer.CurrentChar = 0;
            sequencer.CurrentPattern = {};
            sequencer.PatternPos = 0;
            sequencer.KeyingEnabled = true;
            timer.setEnabled(false);
            sequencer.TextActive = false;
            sequencer.CharTaken = false;
            sequencer.KeyUp();
            AccountChar();
            return true;
        }
        // Quit path: the application event loop is told to quit and the run returns through every
        // caller without UnlockControls.
        if (m_state.QuitRequest) {
            sequencer.KeyUp();
            AccountChar();
            timer.setEnabled(false);
            m_ui.tabTabSet->setEnabled(true);
            QCoreApplication::quit();
            return true;
        }
        if (sequencer.CharTaken)
            return false;
    }
}

// CharTaken is cleared before accounting so the next wait blocks until the sequencer takes the
// character handed over after this.
bool PracticeSession::takeTurn()
{
    if (WaitCharTaken())
        return true;
    m_window.sequencer().CharTaken = false;
    AccountChar();
    return false;
}

// One step of runLoop: waits and accounts, then places c for the sequencer unless the run ended.
bool PracticeSession::HandOver(std::uint8_t c)
{
    if (takeTurn())
        return true;
    m_window.sequencer().CurrentChar = c;
    return false;
}

void PracticeSession::waitCharFinished()
{
    QEventLoop loop;
    // Also ends on shutdown, so a Pause or abort during application close cannot hang.
    while (!m_window.sequencer().CharFinished && !QCoreApplication::closingDown())
        loop.processEvents(QEventLoop::WaitForMoreEvents);
}

bool PracticeSession::durationReached() const
{
    // Read at every check: a duration changed during the run applies at once.
    return m_window.accounting().durationReached(m_ui.spnGruppenZahl->value());
}

// Builds one AccountingInputs from sequencer and form and applies the returned step: counters when
// info is set, a new effective speed with RecomputeTiming so the sequencer retimes, and the output
// panel replaced by the decoded Windows-1252 text.
void PracticeSession::AccountChar()
{
    KeyingSequencer& sequencer = m_window.sequencer();
    SentTextAccounting& accounting = m_window.accounting();
    // The variation follows its check box and fields at any time, also during a run.
    SpeedVariation& variation = accounting.speedVariation();
    variation.setMode(SpeedVariationModeFromCheckState(m_ui.ckbDeltaTempo->checkState()));
    variation.setTarget(m_ui.spnDeltaBpm->value());
    variation.setPeriod(m_ui.spnDeltaSek->value());

    AccountingInputs in;
    in.CurrentChar = sequencer.CurrentChar;
    in.SessionStart = sequencer.SessionStart;
    in.setSpeed = m_ui.spnBpm->value();
    in.EffectiveSpeed = sequencer.EffectiveSpeed;
    in.EnglishActive = m_window.texts().EnglishActive();
    in.SpeedInWpm = m_state.SpeedInWpm;
    const AccountingStep step = accounting.AccountChar(in);

    if (step.info) {
        m_ui.lblZeichenZahl->setText(QString::number(step.info->CharCount));
        m_ui.lblGruppenZahl->setText(QString::number(step.info->GroupCount));
        m_ui.lblZeit->setText(QString::number(step.info->seconds));
        if (step.info->actualSpeed)
            m_ui.lblBpmIst->setText(QString::number(*step.info->actualSpeed));
    }
    if (step.EffectiveSpeed) {
        sequencer.EffectiveSpeed = *step.EffectiveSpeed;
        m_window.m_speed->ShowTargetSpeed(*step.EffectiveSpeed);
        sequencer.RecomputeTiming = true;
    }
    if (step.output)
        m_ui.pnlOutput->setText(Cp1252::toUnicode(QByteArray::fromStdString(*step.output)));
}

// ---- control locking ------------------------------------------------------------------------------------------------

void PracticeSession::LockControls()
{
    // 1.
    m_ui.tabTabSet->setEnabled(false);
    // Fertig is enabled here so the running practice can be aborted.
    m_ui.btnFertig->setEnabled(true);
    m_ui.rbtDatei->setEnabled(false);
    m_window.setTabStripTextColour(greyText());
    // 2.
    setEnabled({m_ui.rbtKlartext, m_ui.rbtNormal, m_ui.ckbFilter, m_ui.rbtZufallsKlartext, m_ui.rbtEdiNormal,
                m_ui.ckbEdiFilter, m_ui.rbtEdiZufall, m_ui.rbtGruppen, m_ui.rbtGrpEinfach, m_ui.rbtPseudorufzeichen,
                m_ui.btnOpen, m_ui.btnHelp, m_ui.btnAbout, m_ui.btnChr1, m_ui.btnChr2, m_ui.btnChr3, m_ui.btnChr4,
                m_ui.btnChr5, m_ui.scrWort},
               false);
    setTextColour(m_ui.lblWort, greyText());
    setTextColour(m_ui.lblWortNummer, greyText());
    m_ui.btnEditLekt->setEnabled(false);
    // 3. In groups mode the set choice, share and lesson stay usable: they apply from the next draw.
    if (m_state.practiceMode != PracticeMode::Groups) {
        // Outside groups mode the set choice, share, lesson fields and their labels are disabled
        // and greyed as well.
        setEnabled({m_ui.rbtMenge1, m_ui.rbtMenge2, m_ui.rbtGetrennt, m_ui.rbtGemischt, m_ui.rbtAlle, m_ui.rbtLektBis,
                    m_ui.rbtLektNeu, m_ui.spnAnteil},
                   false);
        setTextColour(m_ui.spnAnteil, greyText());
        m_ui.spnLekt->setEnabled(false);
        setTextColour(m_ui.spnLekt, greyText());
        for (QWidget* label : {m_ui.lblAnteil, m_ui.lblProz, m_ui.lblChr})
            setTextColour(label, greyText());
    }
    // 4.
    setSpinEditsEditable(false);
}

void PracticeSession::UnlockControls()
{
    KeyingSequencer& sequencer = m_window.sequencer();
    // 1.
    m_window.setTabStripTextColour(buttonText());
    // The timer is enabled and CharFinished set, so a later waitCharFinished returns at once.
    m_window.keyingTimer().setEnabled(true);
    sequencer.CharFinished = true;
    sequencer.TextActive = false;
    m_ui.tabTabSet->setEnabled(true);
    // 2.
    setStartCaption(SessionState::Idle);
    m_ui.btnFertig->setEnabled(false);
    // 3. File, letter-group and callsign practice need all characters, not a lesson's.
    const bool allCharacters = m_ui.rbtAlle->isChecked();
    m_ui.rbtDatei->setEnabled(allCharacters);
    setEnabled({m_ui.rbtKlartext, m_ui.rbtNormal, m_ui.ckbFilter, m_ui.rbtZufallsKlartext, m_ui.rbtEdiNormal,
                m_ui.ckbEdiFilter, m_ui.rbtEdiZufall, m_ui.rbtGruppen},
               true);
    setEnabled({m_ui.rbtGrpEinfach, m_ui.rbtPseudorufzeichen, m_ui.btnOpen}, allCharacters);
    // 4.
    m_state.sessionState = SessionState::Idle;
    // 5.
    setEnabled({m_ui.rbtMenge1, m_ui.rbtMenge2, m_ui.rbtGetrennt, m_ui.rbtGemischt, m_ui.btnChr1, m_ui.btnChr2,
                m_ui.btnChr3, m_ui.btnChr4, m_ui.btnChr5},
               true);
    setTextColour(m_ui.lblChr, windowText());
    m_ui.spnAnteil->setEnabled(true);
    setTextColour(m_ui.spnAnteil, windowText());
    m_ui.spnLekt->setEnabled(true);
    setTextColour(m_ui.spnLekt, windowText());
    setEnabled({m_ui.rbtAlle, m_ui.rbtLektBis, m_ui.rbtLektNeu, m_ui.btnHelp, m_ui.btnAbout}, true);
    setTextColour(m_ui.lblAnteil, windowText());
    setTextColour(m_ui.lblProz, windowText());
    m_ui.scrWort->setEnabled(true);
    setTextColour(m_ui.lblWort, windowText());
    setTextColour(m_ui.lblWortNummer, windowText());
    setEnabled({m_ui.btnEditLekt, m_ui.btnExit, m_ui.btnStart}, true);
    // 6.
    setSpinEditsEditable(true);
}

// Covers the spin fields of every top-level window, not only this form.
void PracticeSession::setSpinEditsEditable(bool editable)
{
    for (QWidget* window : QApplication::topLevelWidgets()) {
        for (SpinSliderEdit* spin : window->findChildren<SpinSliderEdit*>())
            spin->setEditorEnabled(editable);
    }
}

void PracticeSession::setStartCaption(SessionState state)
{
    m_ui.btnStart->setText(m_window.texts().startButtonCaption(state));
}

// ---- material
// ---------------------------------------------------------------------------------------------------------

void PracticeSession::BuildPools()
{
    // The first draw of a run comes from the run's own generator.
    m_window.pools().setRandomSource(m_random);
    // The source stays set, so later builds from the page also draw from m_random.
    m_window.BuildPools();
}

void PracticeSession::BuildWordList()
{
    m_window.BuildWordList();
}

CharacterPool& PracticeSession::pool()
{
    return m_window.pools().pool();
}

const EditorWordList& PracticeSession::wordList()
{
    return m_window.wordListController().wordList();
}

// Read at Start and before every character, so changes during a run apply from the next draw.
void PracticeSession::refreshGroupControls()
{
    m_groupControls->groupMin = m_ui.spnGrpMin->value();
    m_groupControls->groupMax = m_ui.spnGrpMax->value();
    m_groupControls->share = m_ui.spnAnteil->value();
}

// ---- file choice ------------------------------------------------------------------------------------

void PracticeSession::btnOpenClick()
{
    // Keying is switched off and the key released before the modal dialog opens; Start enables
    // keying again.
    KeyingSequencer& sequencer = m_window.sequencer();
    sequencer.KeyingEnabled = false;
    sequencer.KeyUp();
    // chooseDirectFile, when set, replaces the file dialog; either way the last chosen name is the
    // starting point.
    const QString chosen =
        chooseDirectFile
            ? chooseDirectFile(m_lastDialogName)
            : QFileDialog::getOpenFileName(&m_window, QString(), m_lastDialogName,
                                           QStringLiteral("Textdateien (*.txt *.pas *.ini);;Alle Dateien (*)"));
    // Cancel leaves the file name and mode buttons unchanged.
    if (chosen.isEmpty())
        return;
    m_lastDialogName = chosen;
    setRadioChecked(m_ui.rbtDatei, true);
    setDirectFileName(chosen);
}

void PracticeSession::setDirectFileName(const QString& fullName)
{
    m_directFileName = fullName;
    // The panel shows only the file name; the full path is kept for Start.
    m_ui.pnlDateiName->setText(QFileInfo(fullName).fileName());
}

void PracticeSession::spnGruppenZahlDblClick()
{
    m_ui.spnGruppenZahl->setValue(StandardDuration);
}

} // namespace piltrane
