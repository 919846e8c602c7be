#include "gui/mainwindow/TfrmCW.h"

#include "ui_TfrmCW.h"

#include "audio/RtAudioOutput.h"
#include "core/keying/AudioOutput.h"
#include "core/keying/Clock.h"
#include "core/keying/KeyingSequencer.h"
#include "core/keying/KeyingTimer.h"
#include "core/keying/MorseTable.h"
#include "core/session/CountWeights.h"
#include "core/session/SentTextAccounting.h"
#include "core/text/Cp1252.h"
#include "gui/mainwindow/ControlHelpers.h"
#include "gui/mainwindow/KeyPicture.h"
#include "gui/mainwindow/MainWindowLayout.h"
#include "gui/mainwindow/PracticeSession.h"
#include "gui/mainwindow/PoolPageController.h"
#include "gui/mainwindow/PracticeModeButtons.h"
#include "gui/mainwindow/SpeedControls.h"
#include "gui/mainwindow/WordListController.h"
#include "gui/mainwindow/WindowTexts.h"
#include "gui/shell/ThreadPriority.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QMouseEvent>
#include <QScreen>
#include <QShortcut>
#include <QStandardPaths>
#include <QTextCursor>

#include <algorithm>

namespace piltrane {

namespace {

/// How many characters before the log's write position the check page selects.
constexpr int CheckSelectionLength = 10;

const QStringList SansFamilies{QStringLiteral("Liberation Sans"), QStringLiteral("Arial"),
                               QStringLiteral("DejaVu Sans")};
const QStringList MonoFamilies{QStringLiteral("Liberation Mono"), QStringLiteral("Courier New"),
                               QStringLiteral("DejaVu Sans Mono")};

QFont boldFont(const QStringList& families, int pixelSize)
{
    QFont font;
    font.setFamilies(families);
    font.setPixelSize(pixelSize);
    font.setBold(true);
    return font;
}

// The window's fonts. The layout is in pixels, so the fonts are too: a bold sans serif whose captions fit the
// fixed geometry in both languages, a smaller one for the tab strip, a monospaced one for the memos and the
// new-character buttons (which show prosigns as four characters), and a large one for the character being
// previewed.
QFont windowFont()
{
    return boldFont(SansFamilies, 13);
}
QFont tabStripFont()
{
    return boldFont(SansFamilies, 11);
}
QFont memoFont()
{
    return boldFont(MonoFamilies, 13);
}
QFont newCharacterFont()
{
    return boldFont({QStringLiteral("DejaVu Sans Mono"), QStringLiteral("Liberation Mono")}, 9);
}
QFont previewFont()
{
    return boldFont(SansFamilies, 48);
}

/// The sent-text log as the memo shows it: CR LF pairs are its line breaks.
QString displayText(const QByteArray& bytes)
{
    QString text = Cp1252::toUnicode(bytes);
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    return text;
}

/// The memo position of byte position `bytePosition` of `bytes`.
int displayPosition(const QByteArray& bytes, int bytePosition)
{
    return static_cast<int>(displayText(bytes.left(std::clamp(bytePosition, 0, int(bytes.size())))).size());
}

void setTextColour(QWidget* control, QPalette::ColorRole role, const QColor& colour)
{
    QPalette palette = control->palette();
    palette.setColor(role, colour);
    control->setPalette(palette);
}

} // namespace

TfrmCW::TfrmCW(QWidget* parent) : TfrmCW(OwnedAudio{std::make_unique<RtAudioOutput>()}, parent) {}

TfrmCW::TfrmCW(OwnedAudio owned, QWidget* parent)
    : QWidget(parent), m_ui(std::make_unique<Ui::TfrmCW>()), m_ownedAudio(std::move(owned.output)),
      m_audio(m_ownedAudio.get())
{
    build(m_ownedAudio->clock());
}

TfrmCW::TfrmCW(Clock& clock, AudioOutput& audio, QWidget* parent)
    : QWidget(parent), m_ui(std::make_unique<Ui::TfrmCW>()), m_audio(&audio)
{
    build(clock);
}

TfrmCW::~TfrmCW()
{
    qApp->removeEventFilter(this);
    m_timer->setEnabled(false);
}

void TfrmCW::build(Clock& clock)
{
    m_ui->setupUi(this);
    m_texts = TextResources::builtIn();
    m_morseTable = std::make_unique<MorseTable>();
    m_countWeights = std::make_unique<CountWeights>();
    m_accounting = std::make_unique<SentTextAccounting>(clock, *m_countWeights);
    m_timer = std::make_unique<KeyingTimer>(clock);
    m_sequencer = std::make_unique<KeyingSequencer>(*m_morseTable, *m_timer, *m_audio);
    m_speed = std::make_unique<SpeedControls>(*m_ui, m_state, *m_sequencer, *m_audio, m_texts);
    m_session = std::make_unique<PracticeSession>(*m_ui, *this);
    m_pools = std::make_unique<PoolPageController>(*m_ui, m_state, *m_morseTable, *m_countWeights);
    m_wordList = std::make_unique<WordListController>(*m_ui, m_state, *m_pools);
    m_modeButtons = std::make_unique<PracticeModeButtons>(*m_ui, m_state);
    setUpControls();
    connectHandlers();
    FormCreate();
    // The window takes its fitted size now, before it is shown.
    FormResize();
}

void TfrmCW::setUpControls()
{
    setFixedSize(size());
    setFont(windowFont());
    m_ui->tabTabSet->setFont(tabStripFont());
    m_ui->memKontrolle->setFont(memoFont());
    m_ui->memEdit->setFont(memoFont());
    for (QPushButton* button : {m_ui->btnChr1, m_ui->btnChr2, m_ui->btnChr3, m_ui->btnChr4, m_ui->btnChr5})
        button->setFont(newCharacterFont());
    m_ui->lblLernZeichen->setFont(previewFont());

    // The outer panel and the control column in the (button) highlight colour, the pages on the dialog face.
    for (QWidget* panel : {m_ui->pnlGesamt, m_ui->pnlBedienContainer}) {
        panel->setAutoFillBackground(true);
        panel->setBackgroundRole(QPalette::Light);
    }
    m_ui->pnlNotebookContainer->setAutoFillBackground(true);
    m_ui->pnlNotebookContainer->setBackgroundRole(QPalette::Window);
    m_ui->lblLernZeichen->setAutoFillBackground(true);
    setTextColour(m_ui->memKontrolle, QPalette::Base, palette().color(QPalette::Button));

    m_ui->tabTabSet->setShape(QTabBar::RoundedSouth);
    m_ui->tabTabSet->setDrawBase(false);
    m_ui->tabTabSet->setExpanding(false);
    m_ui->tabTabSet->setUsesScrollButtons(false);
    m_ui->btnStart->setDefault(true);

    // The design state of the echo mode: per word.
    m_ui->ckbMitlesen->setCheckState(Qt::PartiallyChecked);

    const QImage pictures = KeyPictures::draw();
    m_ui->Image2->setPixmap(QPixmap::fromImage(pictures));
    m_ui->Image1->setSource(pictures);
    m_sequencer->setObserver(m_ui->Image1);

    m_sequencer->recomputeTiming = [this] { m_speed->ComputeElementTimes(); };
    m_sequencer->toneSource = [this] { return m_ui->spnTon->value(); };
    m_timer->setOnTimer([this] { m_sequencer->ftmTimerTimer(); });
    // The keying timer as placed on the window: 10 ms, running until start-up stops it.
    m_timer->setInterval(10);
    m_timer->setEnabled(true);

    auto* help = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(help, &QShortcut::activated, this, [this] { FormKeyDown(Qt::Key_F1); });
    for (const int key : {Qt::Key_Return, Qt::Key_Enter}) {
        auto* enter = new QShortcut(QKeySequence(key), this);
        connect(enter, &QShortcut::activated, this, &TfrmCW::defaultButtonKey);
    }
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, &TfrmCW::cancelButtonKey);
}

void TfrmCW::connectHandlers()
{
    // A tab change first has its side effects, then shows the page.
    connect(m_ui->tabTabSet, &QTabBar::currentChanged, this, &TfrmCW::tabTabSetChange);
    connect(m_ui->tabTabSet, &QTabBar::currentChanged, this, &TfrmCW::tabTabSetClick);
    connect(m_ui->nbkNotebook, &QStackedWidget::currentChanged, this, &TfrmCW::nbkNotebookPageChanged);
    connect(m_ui->btnHelp, &QPushButton::clicked, this, &TfrmCW::btnHelpClick);
    connect(m_ui->btnAbout, &QPushButton::clicked, this, &TfrmCW::btnAboutClick);
    connect(m_ui->btnExit, &QPushButton::clicked, this, &TfrmCW::btnExitClick);
    connect(m_ui->btnEditLekt, &QPushButton::clicked, this, &TfrmCW::btnEditLektClick);
    connectChecked(m_ui->rbtEnglisch, this, &TfrmCW::rbtEnglischClick);
    connectChecked(m_ui->rbtDeutsch, this, &TfrmCW::rbtEnglischClick);
    connect(m_ui->ckbHint, &QCheckBox::stateChanged, this, &TfrmCW::ckbHintClick);
    connect(m_ui->ckbMitlesen, &QCheckBox::stateChanged, this, &TfrmCW::ckbMitlesenClick);
}

// ---- creation ---------------------------------------------------------------------------------------------------

void TfrmCW::FormCreate()
{
    // 1. Application hooks: activation and every dispatched event.
    qApp->installEventFilter(this);
    // 2. Creation runs at the highest priority the system grants.
    setCurrentThreadPriority(ThreadPriority::TimeCritical);
    // 3. Where the program and its settings live.
    m_appDir = QCoreApplication::applicationDirPath() + QLatin1Char('/');
    m_settingsPath = m_appDir + QStringLiteral("Piltrane2.ini");
    if (!QFileInfo(m_appDir).isWritable()) {
        m_settingsPath =
            QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) + QStringLiteral("/Piltrane2.ini");
    }
    // 4.
    m_ui->spnBpm->setMaxValue(600);
    // 5.
    adaptFontsToScreen();
    // 6. The echo line (with the counters) starts empty.
    m_accounting->resetForRun();
    // 7.
    openMidiOutput();
    try {
        // 8.
        sendMidiNote(true);
        sendMidiNote(false);
        // 9. UpdatingControls stays set until ApplyLanguage clears it.
        m_state.UpdatingControls = true;
        ReadSettings();
        // 10. The previewed character overlays the counters.
        m_ui->lblLernZeichen->raise();
        // 11.
        m_accounting->log().clear();
        // 12.
        m_timer->setEnabled(false);
        m_ui->tabTabSet->setEnabled(true);
        m_state.sessionState = SessionState::Idle;
        m_audio->setToneFrequency(m_ui->spnTon->value());
        // 13.
        ckbMitlesenClick();
        // 14. Adding the first tab selects it, which runs the page switch for the main page.
        fillTabStrip();
        // 15.
        m_state.EditorWordList.clear();
        m_state.EditorWorkList.clear();
        // 16.
        ApplyUmlautTranscription();
        m_speed->ShowVariationControls();
    } catch (...) {
        finishCreation();
        throw;
    }
    finishCreation();
    // 18.
    repaintKeyPicture();
    // 19.
    ApplyLanguage();
    // 20.
    ReadSpeedUnit();
    // 21.
    m_sequencer->EffectiveSpeed = m_ui->spnBpm->value();
    m_speed->ShowTargetSpeed(m_sequencer->EffectiveSpeed);
    // 22. The start-up raises the priority again once all windows exist.
    setCurrentThreadPriority(ThreadPriority::Idle);
}

void TfrmCW::finishCreation()
{
    // 17. No character is being keyed; the loaded category texts become the snapshot.
    m_sequencer->CharFinished = true;
    tabTabSetChange(CharacterSetPage);
}

void TfrmCW::fillTabStrip()
{
    for (int i = 0; i < m_ui->nbkNotebook->count(); ++i)
        m_ui->tabTabSet->addTab(m_ui->nbkNotebook->widget(i)->windowTitle());
}

void TfrmCW::adaptFontsToScreen()
{
    if (logicalDpiX() <= 100)
        return;
    QFont font = this->font();
    font.setFamilies({QStringLiteral("Arial"), QStringLiteral("Liberation Sans")});
    font.setPointSize(8);
    setFont(font);
    m_ui->tabTabSet->setFont(font);
}

void TfrmCW::repaintKeyPicture()
{
    m_ui->Image1->update();
}

// ---- texts ------------------------------------------------------------------------------------------------------

void TfrmCW::ApplyLanguage()
{
    const bool english = m_texts.EnglishActive();
    // Choosing a language button runs the language switch, which applies the texts once more from here.
    setRadioChecked(m_ui->rbtDeutsch, !english);
    setRadioChecked(m_ui->rbtEnglisch, english);
    m_helpFileName = m_appDir + (english ? QStringLiteral("piltrn_e.html") : QStringLiteral("piltrn_d.html"));

    applyTexts(this, m_texts, m_hintsShown);
    for (const QPointer<QWidget>& window : m_textWindows) {
        if (window)
            applyTexts(window, m_texts, m_hintsShown);
    }

    m_state.UpdatingControls = true;
    m_speed->rbtWpmClick();
    ckbMitlesenClick();
    spnLektChange();
    m_state.UpdatingControls = false;

    if (m_state.sessionState != SessionState::Idle)
        m_ui->btnStart->setText(m_texts.startButtonCaption(m_state.sessionState));
    // The Farnsworth label sizes itself to its text, so its box follows its left edge.
    m_ui->ckbLerngerecht->move(m_ui->lblLerngerecht->x() - 16, m_ui->ckbLerngerecht->y());
}

void TfrmCW::registerTextWindow(QWidget* window)
{
    m_textWindows.emplace_back(window);
}

void TfrmCW::rbtEnglischClick()
{
    const bool english = m_ui->rbtEnglisch->isChecked();
    m_texts.setLanguage(english ? Language::English : Language::German);
    ApplyLanguage();
    // Each language comes with its usual speed unit.
    if (english)
        setRadioChecked(m_ui->rbtWpm, true);
    else
        setRadioChecked(m_ui->rbtBpm, true);
}

void TfrmCW::ckbHintClick()
{
    m_hintsShown = m_ui->ckbHint->isChecked();
    showHints(this, m_hintsShown);
}

void TfrmCW::ckbMitlesenClick()
{
    const std::string shown =
        m_accounting->selectEchoMode(EchoModeFromCheckState(m_ui->ckbMitlesen->checkState()), m_texts.EnglishActive());
    m_ui->pnlOutput->setText(Cp1252::toUnicode(QByteArray::fromStdString(shown)));
}

// ---- pages ------------------------------------------------------------------------------------------------------

void TfrmCW::tabTabSetChange(int newTab)
{
    if (m_state.PoolsStale) {
        m_state.PoolsStale = false;
        BuildPools();
    }
    if (newTab == CharacterSetPage) {
        for (QComboBox* box : {m_ui->cmbBu, m_ui->cmbZi, m_ui->cmbUml, m_ui->cmbSatzZ, m_ui->cmbSonderZ}) {
            const int category = controlTag(box);
            if (category >= 1 && category <= CategoryCount)
                m_state.CategorySnapshot[category - 1] = Cp1252::fromUnicode(box->currentText()).bytes;
        }
        m_state.PoolsStale = true;
    }
    if (m_state.EditorChanged) {
        BuildWordList();
        m_state.EditorChanged = false;
        if (m_state.practiceMode != PracticeMode::RandomText)
            setRadioChecked(m_ui->rbtKlartext, true);
    }
    if (newTab == CheckPage)
        ShowCheckLog();
}

void TfrmCW::tabTabSetClick()
{
    m_ui->nbkNotebook->setCurrentIndex(m_ui->tabTabSet->currentIndex());
}

void TfrmCW::nbkNotebookPageChanged()
{
    switch (m_ui->nbkNotebook->currentIndex()) {
    case EditorPage:
        showEditorPage();
        break;
    case CheckPage:
        showCheckPage();
        break;
    default:
        break;
    }
}

void TfrmCW::showEditorPage()
{
    // The page repeats the plain-text choices of the main page.
    m_ui->rbtEdiNormal->setEnabled(m_ui->rbtNormal->isEnabled());
    m_ui->rbtEdiZufall->setEnabled(m_ui->rbtZufallsKlartext->isEnabled());
    m_ui->ckbEdiFilter->setEnabled(m_ui->ckbFilter->isEnabled());
    setRadioChecked(m_ui->rbtEdiNormal, m_ui->rbtNormal->isChecked());
    setRadioChecked(m_ui->rbtEdiZufall, m_ui->rbtZufallsKlartext->isChecked());
    m_ui->ckbEdiFilter->setChecked(m_ui->ckbFilter->isChecked());
    m_ui->memEdit->setFocus();
    const bool hasText = lineCount(m_ui->memEdit) >= 1;
    for (QPushButton* button : {m_ui->btnEdiLoesch, m_ui->btnEdiSpeich, m_ui->btnEdiDruck, m_ui->btnEdiAnpass})
        button->setEnabled(hasText);
}

void TfrmCW::showCheckPage()
{
    // ShowCheckLog has already put the caret after the last character; let the memo settle before selecting.
    QCoreApplication::processEvents();
    const bool hasText = lineCount(m_ui->memKontrolle) >= 1;
    m_ui->btnKontrDruck->setEnabled(hasText);
    m_ui->btnKontrSpeich->setEnabled(hasText);

    const QByteArray log = QByteArray::fromStdString(m_accounting->log().text());
    const int position = m_accounting->log().position();
    QTextCursor cursor = m_ui->memKontrolle->textCursor();
    cursor.setPosition(displayPosition(log, position - CheckSelectionLength));
    cursor.setPosition(displayPosition(log, position), QTextCursor::KeepAnchor);
    m_ui->memKontrolle->setTextCursor(cursor);
    m_ui->memKontrolle->setFocus();
}

void TfrmCW::ShowCheckLog()
{
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    SentTextLog& log = m_accounting->log();
    // The shown text ends with an empty line; the next logged character overwrites it.
    log.markEndForDisplay();
    m_ui->memKontrolle->setPlainText(displayText(QByteArray::fromStdString(log.text())));
    QTextCursor cursor = m_ui->memKontrolle->textCursor();
    cursor.movePosition(QTextCursor::End);
    m_ui->memKontrolle->setTextCursor(cursor);
    m_ui->memKontrolle->ensureCursorVisible();
    QGuiApplication::restoreOverrideCursor();
}

// ---- control column ---------------------------------------------------------------------------------------------

void TfrmCW::btnHelpClick()
{
    if (showHelp)
        showHelp();
}

void TfrmCW::btnAboutClick()
{
    if (m_state.sessionState == SessionState::Running)
        return;
    if (showAbout)
        showAbout();
}

void TfrmCW::btnExitClick()
{
    close();
}

void TfrmCW::btnEditLektClick()
{
    // The lesson builder shows the texts of the language in effect.
    ApplyLanguage();
    if (showLessonBuilder)
        showLessonBuilder();
    spnLektChange();
}

void TfrmCW::FormKeyDown(int key)
{
    if (key == Qt::Key_F1 && m_ui->btnHelp->isEnabled())
        btnHelpClick();
}

void TfrmCW::defaultButtonKey()
{
    // Enter presses the focused button, else the default button Start.
    auto* focused = qobject_cast<QPushButton*>(QApplication::focusWidget());
    QPushButton* button = focused && focused->window() == this ? focused : m_ui->btnStart;
    if (button->isEnabled() && button->isVisible())
        button->click();
}

void TfrmCW::cancelButtonKey()
{
    // Esc presses whichever cancel button can act: Abort during a run, the editor's Stop during a load.
    for (QPushButton* button : {m_ui->btnFertig, m_ui->btnEdiAbbruch}) {
        if (button->isEnabled() && button->isVisible()) {
            button->click();
            return;
        }
    }
}

void TfrmCW::gpbInfoMouseUp()
{
    m_state.PreviewHeld = false;
}

// ---- closing ----------------------------------------------------------------------------------------------------

void TfrmCW::closeEvent(QCloseEvent* event)
{
    if (!FormCloseQuery()) {
        event->ignore();
        return;
    }
    event->accept();
    FormClose();
}

void TfrmCW::waitUntilCharFinished()
{
    while (!m_sequencer->CharFinished)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

bool TfrmCW::FormCloseQuery()
{
    // 1. Never cut a character short.
    waitUntilCharFinished();
    // 2.
    m_sequencer->KeyUp();
    m_audio->StopAudioNow(m_timer->stamp());
    m_state.PauseElapsed = m_timer->clock().now() - m_sequencer->SessionStart;
    // 3. A run is paused while the learner decides.
    if (m_state.sessionState != SessionState::Idle) {
        LockControls();
        m_ui->btnStart->setText(m_texts.startButtonCaption(SessionState::Paused));
        setTabStripTextColour(palette().color(QPalette::ButtonText));
        m_ui->btnFertig->setEnabled(true);
        m_state.sessionState = SessionState::Paused;
    }
    // 4.
    m_sequencer->KeyingEnabled = false;
    m_timer->setEnabled(true);
    m_ui->tabTabSet->setEnabled(true);
    m_ui->btnHelp->setEnabled(true);
    m_ui->btnAbout->setEnabled(true);
    m_sequencer->KeyUp();
    // 5., 6. Cancelled: the program stays as it is; a paused run can be continued.
    if (confirmExit && !confirmExit()) {
        m_state.QuitRequest = false;
        return false;
    }
    // 7.
    m_sequencer->CurrentChar = 0;
    m_sequencer->CurrentPattern = {};
    m_sequencer->PatternPos = 0;
    m_sequencer->KeyingEnabled = false;
    m_timer->setEnabled(false);
    // 8.
    if (m_ui->ckbSaveOnExit->isChecked()) {
        try {
            LockControls();
            m_ui->ckbLerngerecht->setEnabled(false);
            setEnabled(false);
        } catch (...) {
            // Preparing the window for the save is best effort.
        }
        WriteSettings();
    }
    // 9.
    m_timer->setEnabled(false);
    setEnabled(true);
    m_sequencer->KeyUp();
    closeHelpViewer();
    m_ui->tabTabSet->setEnabled(true);
    // 10. A practice run's wait loop ends the program when it sees QuitRequest.
    if (m_state.practiceMode != PracticeMode::File || m_state.FileRunStarted) {
        m_state.QuitRequest = true;
    } else {
        closeDirectFile();
        m_state.EditorWordList.clear();
        m_state.EditorWorkList.clear();
        QCoreApplication::quit();
    }
    // 11.
    return true;
}

void TfrmCW::FormClose()
{
    sendMidiNote(false);
    closeMidiOutput();
}

void TfrmCW::setTabStripTextColour(const QColor& colour)
{
    for (int i = 0; i < m_ui->tabTabSet->count(); ++i)
        m_ui->tabTabSet->setTabTextColor(i, colour);
}

// ---- layout and painting ----------------------------------------------------------------------------------------

void TfrmCW::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    FormResize();
}

void TfrmCW::FormResize()
{
    if (m_inResize)
        return;
    m_inResize = true;
    const QRect screenArea = screen() ? screen()->geometry() : QRect();
    const FittedLayout layout =
        fitAroundPanel(isMaximized(), size(), m_ui->pnlGesamt->size(), frameGeometry().size(), screenArea);
    m_ui->pnlGesamt->setGeometry(layout.panel);
    if (layout.clientSize && size() != *layout.clientSize)
        setFixedSize(*layout.clientSize);
    if (layout.windowTopLeft && pos() != *layout.windowTopLeft)
        move(*layout.windowTopLeft);
    repaintKeyPicture();
    m_inResize = false;
}

void TfrmCW::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange)
        return;
    if (isMaximized()) {
        // Maximised by program: the panel stays centred in whatever size the window gets.
        setMinimumSize(0, 0);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    }
    FormResize();
}

bool TfrmCW::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::ApplicationActivate && watched == qApp)
        ApplicationActivate();
    else if (event->type() == QEvent::MouseButtonRelease)
        AppMessage(watched, event);
    // The hooks only watch; every event goes on to its receiver.
    return false;
}

void TfrmCW::ApplicationActivate()
{
    // A true-colour display has no palette to realise; the repaint remains.
    update();
}

void TfrmCW::AppMessage(QObject* receiver, QEvent* event)
{
    const auto* release = static_cast<QMouseEvent*>(event);
    if (release->button() == Qt::LeftButton) {
        m_state.PreviewHeld = false;
        return;
    }
    const bool previewArea = receiver == this || receiver == m_ui->gpbInfo || receiver == m_ui->btnChr1 ||
                             receiver == m_ui->btnChr2 || receiver == m_ui->btnChr3 || receiver == m_ui->btnChr4 ||
                             receiver == m_ui->btnChr5;
    // Only the control the mouse is over (or that holds the mouse): a release over one of its children reaches
    // it again as it travels up to the parents.
    if (previewArea && !static_cast<QWidget*>(receiver)->childAt(release->position().toPoint()))
        gpbInfoMouseUp();
}

// ---- steps that later parts of the program fill in ---------------------------------------------------------------

void TfrmCW::ReadSettings()
{
    // Until the settings file is read, the controls keep their design values; the timbre matches rbtTon3.
    m_audio->setTimbre(Timbre::Sawtooth);
}

void TfrmCW::ReadSpeedUnit()
{
    // The settings' default: speeds in words per minute.
    const bool wpm = true;
    setRadioChecked(m_ui->rbtWpm, wpm);
    setRadioChecked(m_ui->rbtBpm, !wpm);
}

void TfrmCW::WriteSettings() {}
void TfrmCW::BuildPools()
{
    m_pools->BuildPools();
}
void TfrmCW::BuildWordList()
{
    m_wordList->BuildWordList();
}
void TfrmCW::ApplyUmlautTranscription()
{
    piltrane::ApplyUmlautTranscription(*m_morseTable, *m_countWeights, m_ui->ckbUmlaute->isChecked());
}
void TfrmCW::spnLektChange() {}
void TfrmCW::LockControls()
{
    m_session->LockControls();
}
void TfrmCW::closeDirectFile() {}
void TfrmCW::closeHelpViewer() {}

// There is no MIDI output on this platform; the window's two notes at start and the closing do nothing.
void TfrmCW::openMidiOutput() {}
void TfrmCW::sendMidiNote(bool) {}
void TfrmCW::closeMidiOutput() {}

} // namespace piltrane
