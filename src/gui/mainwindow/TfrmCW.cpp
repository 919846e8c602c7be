#include "gui/mainwindow/TfrmCW.h"

#include "ui_TfrmCW.h"

#include "core/keying/AudioOutput.h"
#include "core/keying/KeyingSequencer.h"
#include "core/keying/KeyingTimer.h"
#include "core/material/EditorWordList.h"
#include "core/session/CountWeights.h"
#include "core/session/TrainerEngine.h"
#include "core/settings/PracticeSettings.h"
#include "core/settings/PracticeSettingsMapping.h"
#include "core/settings/SettingsStore.h"
#include "gui/audioexport/AudioExporter.h"
#include "gui/audioexport/AudioTexts.h"
#include "gui/audioexport/BandConditionsDialog.h"
#include "gui/generate/GenerateDialog.h"
#include "gui/generate/GenerateTexts.h"
#include "gui/mainwindow/CharacterSetPage.h"
#include "gui/mainwindow/CheckPage.h"
#include "gui/mainwindow/ControlColumn.h"
#include "gui/mainwindow/ControlHelpers.h"
#include "gui/mainwindow/EditorPage.h"
#include "gui/mainwindow/EditorTexts.h"
#include "gui/mainwindow/KeyPicture.h"
#include "gui/mainwindow/KeyboardShortcuts.h"
#include "gui/mainwindow/LinesOutput.h"
#include "gui/mainwindow/LessonSelection.h"
#include "gui/mainwindow/MainPage.h"
#include "gui/mainwindow/MainWindowLayout.h"
#include "gui/mainwindow/PreferencesPage.h"
#include "gui/mainwindow/ModeNote.h"
#include "gui/mainwindow/RhythmPanel.h"
#include "gui/shell/AccessibleTexts.h"
#include "gui/shell/Announcer.h"
#include "gui/shell/MeaningColours.h"
#include "gui/shell/LanguageService.h"
#include "gui/shell/TfrmCwSplash.h"
#include "gui/shell/ThreadPriority.h"
#include "gui/shell/WindowTexts.h"
#include "gui/widgets/SpinSliderEdit.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QMouseEvent>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QScreen>
#include <QShortcut>
#include <QSignalBlocker>
#include <QTimer>

#include <algorithm>

namespace piltrane {

namespace {

// "Save as audio…" on the editor page with nothing to key, and why.
constexpr int NoWordsAfterFilterText = 9720;
constexpr int NoWordsInEditorText = 9721;
// Why a lesson mode greys out some practice modes.
constexpr int LessonModesOnlyText = 9722;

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

} // namespace

TfrmCW::TfrmCW(TrainerEngine& engine, QWidget* parent) : TfrmCW(engine, nullptr, nullptr, parent) {}

TfrmCW::TfrmCW(TrainerEngine& engine, SettingsStore& settings, LanguageService& language, QWidget* parent)
    : TfrmCW(engine, &settings, &language, parent)
{}

TfrmCW::TfrmCW(TrainerEngine& engine, SettingsStore* settings, LanguageService* language, QWidget* parent)
    : QWidget(parent), m_engine(engine), m_ui(std::make_unique<Ui::TfrmCW>()),
      m_ownLanguage(language ? nullptr : std::make_unique<LanguageService>()),
      m_language(language ? *language : *m_ownLanguage), m_texts(m_language.texts()),
      m_ownStore(settings ? nullptr : std::make_unique<SettingsStore>()), m_store(settings ? *settings : *m_ownStore),
      m_poolRandom(&engine.random())
{
    m_ui->setupUi(this);
    // The main window takes the texts first, then the windows that subscribe later.
    m_language.subscribe(this);
    createAreas();
    setUpControls();
    connectHandlers();
    FormCreate();
    // The window takes its fitted size now, before it is shown.
    FormResize();
}

TfrmCW::~TfrmCW()
{
    m_audioExporter.reset();
    qApp->removeEventFilter(this);
    // The engine outlives the window: it must not press a key picture that is gone.
    m_engine.sequencer().setObserver(nullptr);
    m_engine.keyingTimer().setEnabled(false);
}

void TfrmCW::createAreas()
{
    Ui::TfrmCW& ui = *m_ui;
    // The fields show letters per minute until the settings choose the unit.
    m_engine.model().setSpeedInWpm(false);
    m_column = std::make_unique<ControlColumn>(
        ControlColumnWidgets{ui.btnHelp, ui.btnAbout, ui.spnTon, ui.lblBpm, ui.lblBpmWpm, ui.spnBpm, ui.spnWPM,
                             ui.ckbDeltaTempo, ui.spnDeltaBpm, ui.spnDeltaWpM, ui.lblSekunden, ui.spnDeltaSek,
                             ui.Image1, ui.btnStart, ui.btnFertig, ui.btnExit},
        m_engine, m_texts);
    m_mainPage = std::make_unique<MainPage>(MainPageWidgets{ui.rbtAlle,      ui.lblE,           ui.rbtLektBis,
                                                            ui.rbtLektNeu,   ui.spnLekt,        ui.lblChr,
                                                            ui.btnChr1,      ui.btnChr2,        ui.btnChr3,
                                                            ui.btnChr4,      ui.btnChr5,        ui.spnGruppenZahl,
                                                            ui.rbtGruppen,   ui.spnGrpMin,      ui.spnGrpMax,
                                                            ui.rbtMenge1,    ui.rbtMenge2,      ui.rbtGetrennt,
                                                            ui.rbtGemischt,  ui.lblAnteil,      ui.spnAnteil,
                                                            ui.lblProz,      ui.rbtGrpEinfach,  ui.rbtPseudorufzeichen,
                                                            ui.rbtKlartext,  ui.scrWort,        ui.lblWortNummer,
                                                            ui.lblWort,      ui.rbtNormal,      ui.rbtZufallsKlartext,
                                                            ui.ckbFilter,    ui.rbtDatei,       ui.btnOpen,
                                                            ui.pnlDateiName, ui.gpbInfo,        ui.ckbMitlesen,
                                                            ui.pnlOutput,    ui.lblZeichenZahl, ui.lblGruppenZahl,
                                                            ui.lblZeit,      ui.lblBpmSollCpt,  ui.lblBpmSoll,
                                                            ui.lblBpmIstCpt, ui.lblBpmIst,      ui.lblLernZeichen,
                                                            ui.Label16},
                                            m_engine, m_texts);
    m_rhythmPanel = std::make_unique<RhythmPanel>(
        RhythmPanelWidgets{ui.ckbExpert, ui.pnlExpert, ui.btnResetRhythm, ui.spnRatio, ui.spnStrLg, ui.spnZA, ui.spnWA,
                           ui.ckbLerngerecht, ui.lblLerngerecht, ui.spnFarnswBpm, ui.spnFarnswWpm, ui.lblHeard},
        m_engine, m_texts);
    m_modeNote = std::make_unique<ModeNote>(ui.lblModeNote, m_language);
    connect(ui.rbtAlle, &QRadioButton::toggled, this, &TfrmCW::showLessonModeHints);
    m_checkPage =
        std::make_unique<CheckPage>(CheckPageWidgets{ui.memKontrolle, ui.btnAktual, ui.btnKontrSpeich, ui.btnKontrDruck,
                                                     ui.btnClearKontrolle, ui.btnCopyCheck, ui.btnKontrAudio});
    m_editorPage = std::make_unique<EditorPage>(
        EditorPageWidgets{ui.memEdit, ui.btnEdiLaden, ui.btnEdiLoesch, ui.btnEdiAnpass, ui.btnEdiSpeich, ui.btnEdiDruck,
                          ui.btnEdiAbbruch, ui.btnEdiAudio, ui.btnEdiGenerate, ui.rbtEdiNormal, ui.rbtEdiZufall,
                          ui.ckbEdiFilter, ui.lblQRX, ui.lblZlZahl, ui.lblZlZl});
    m_characterSetPage = std::make_unique<CharacterSetPage>(
        CharacterSetPageWidgets{ui.cmbBu, ui.cmbUml, ui.cmbZi, ui.cmbSatzZ, ui.cmbSonderZ, ui.ckbBu1, ui.ckbUml1,
                                ui.ckbZi1, ui.ckbSatzZ1, ui.ckbSonder1, ui.ckbBu2, ui.ckbUml2, ui.ckbZi2, ui.ckbSatzZ2,
                                ui.ckbSonder2, ui.ckbUmlaute, ui.btnVorgabe, ui.btnEditLekt},
        m_engine);
    m_preferencesPage = std::make_unique<PreferencesPage>(
        PreferencesPageWidgets{ui.rbtBpm, ui.rbtWpm, ui.rbtEnglisch, ui.rbtDeutsch, ui.rbtTon1, ui.rbtTon2, ui.rbtTon3,
                               ui.rbtTon4, ui.ckbSaveOnExit, ui.ckbHint, ui.ckbFilterSort, ui.spnFrnStdBpM,
                               ui.spnFrnStdWpM, ui.ckbBandConditions, ui.btnBandConditions},
        m_engine);
    m_areas = {m_column.get(),           m_mainPage.get(),  m_rhythmPanel.get(),    m_editorPage.get(),
               m_characterSetPage.get(), m_checkPage.get(), m_preferencesPage.get()};
    m_lessons = std::make_unique<LessonSelection>(
        *m_mainPage, *m_characterSetPage, m_engine, m_texts,
        LessonSelectionHooks{[this]() -> const LessonTable& { return m_store.settings().Lessons; },
                             [this] { BuildPools(); }, [this] { btnFertigClick(); },
                             [this](bool active) { lockForPreview(active); }});
    m_audioExporter = std::make_unique<AudioExporter>(m_texts, this);
    m_linesOutput = std::make_unique<LinesOutput>(m_texts, this, chooseSaveName, printLines, choosePrinter,
                                                  [this](const QString& text) { message(text); });
    m_editorPage->setLinesOutput(*m_linesOutput, EditorPageIndex);
    m_checkPage->setLinesOutput(*m_linesOutput, CheckPageIndex);
    m_engine.setEnglishActive(m_texts.EnglishActive());
    BuildPools();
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
    QPalette checkPalette = m_ui->memKontrolle->palette();
    checkPalette.setColor(QPalette::Base, palette().color(QPalette::Button));
    m_ui->memKontrolle->setPalette(checkPalette);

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
    m_engine.sequencer().setObserver(m_column->keyPicture());
    // The picture moves when the tone it shows is heard.
    m_column->keyPicture()->setKeying(&m_engine.keyingTimer(), &m_engine.audio());

    m_soundNotice = new QLabel(m_ui->pnlNotebookContainer);
    m_soundNotice->setObjectName(QStringLiteral("lblNoSound"));
    m_soundNotice->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    keepMeaningColour(m_soundNotice, [](const MeaningColours& colours) { return colours.alert; });
    m_soundNotice->hide();
    m_announcer = new Announcer(this);

    auto* help = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(help, &QShortcut::activated, this, [this] { FormKeyDown(Qt::Key_F1); });
    for (const int key : {Qt::Key_Return, Qt::Key_Enter}) {
        auto* enter = new QShortcut(QKeySequence(key), this);
        connect(enter, &QShortcut::activated, this, &TfrmCW::defaultButtonKey);
    }
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, &TfrmCW::cancelButtonKey);
    addKeyboardShortcuts(this);
}

void TfrmCW::connectHandlers()
{
    // A tab change first has its side effects, then shows the page.
    connect(m_ui->tabTabSet, &QTabBar::currentChanged, this, &TfrmCW::tabTabSetChange);
    connect(m_ui->tabTabSet, &QTabBar::currentChanged, this, &TfrmCW::tabTabSetClick);
    connect(m_ui->nbkNotebook, &QStackedWidget::currentChanged, this, &TfrmCW::nbkNotebookPageChanged);

    connect(m_column.get(), &ControlColumn::startClicked, this, &TfrmCW::btnStartClick);
    connect(m_column.get(), &ControlColumn::abortClicked, this, &TfrmCW::btnFertigClick);
    connect(m_column.get(), &ControlColumn::exitClicked, this, &TfrmCW::btnExitClick);
    connect(m_column.get(), &ControlColumn::helpClicked, this, &TfrmCW::btnHelpClick);
    connect(m_column.get(), &ControlColumn::aboutClicked, this, &TfrmCW::btnAboutClick);
    connect(m_preferencesPage.get(), &PreferencesPage::farnsworthStandardChanged, m_rhythmPanel.get(),
            &RhythmPanel::setFarnsworthStandard);
    connect(m_mainPage.get(), &MainPage::wordListWanted, this, &TfrmCW::BuildWordList);
    connect(m_mainPage.get(), &MainPage::openFileClicked, this, &TfrmCW::btnOpenClick);
    connect(m_characterSetPage.get(), &CharacterSetPage::poolsChanged, this, &TfrmCW::BuildPools);
    connect(m_characterSetPage.get(), &CharacterSetPage::editedMarkChanged, m_mainPage.get(), &MainPage::setEditedMark);
    connect(m_characterSetPage.get(), &CharacterSetPage::lessonBuilderClicked, this, &TfrmCW::btnEditLektClick);
    connect(m_preferencesPage.get(), &PreferencesPage::speedUnitToggled, this, &TfrmCW::rbtWpmClick);
    connect(m_preferencesPage.get(), &PreferencesPage::languageToggled, this, &TfrmCW::rbtEnglischClick);
    connect(m_preferencesPage.get(), &PreferencesPage::hintsToggled, this, &TfrmCW::ckbHintClick);
    m_editorPage->setServices(m_engine.clock(), m_texts, [this](const QString& filter) {
        return chooseEditorFile ? chooseEditorFile(filter)
                                : QFileDialog::getOpenFileName(this, QString(), QString(), filter);
    });
    // The editor page keeps whether its word list is stale; the areas whose controls the list depends on say so.
    for (WindowArea* area : m_areas)
        connect(area, &WindowArea::wordListInputChanged, m_editorPage.get(), &EditorPage::markWordListStale);
    connect(m_lessons.get(), &LessonSelection::wordListInputChanged, m_editorPage.get(),
            &EditorPage::markWordListStale);
    connect(m_editorPage.get(), &EditorPage::textChanged, this, [this] {
        // Any change of the text ends a run; with no run this does nothing.
        btnFertigClick();
    });
    connect(m_editorPage.get(), &EditorPage::runAbortWanted, this, &TfrmCW::abortForEditor);
    connect(m_editorPage.get(), &EditorPage::busyChanged, this, &TfrmCW::lockForEditor);
    connect(m_editorPage.get(), &EditorPage::fileChosen, this, &TfrmCW::setDirectFileName);
    connect(m_editorPage.get(), &EditorPage::messageWanted, this, &TfrmCW::message);
    connect(m_editorPage.get(), &EditorPage::inOrderChosen, this,
            [this] { m_mainPage->setWordOrder(true, m_mainPage->wordOrder().filter); });
    connect(m_editorPage.get(), &EditorPage::atRandomChosen, this,
            [this] { m_mainPage->setWordOrder(false, m_mainPage->wordOrder().filter); });
    connect(m_editorPage.get(), &EditorPage::filterChosen, this,
            [this](bool filter) { m_mainPage->setWordOrder(!m_mainPage->wordOrder().atRandom, filter); });
    connect(m_checkPage.get(), &CheckPage::refreshClicked, this, &TfrmCW::btnAktualClick);
    connect(m_checkPage.get(), &CheckPage::clearClicked, this, &TfrmCW::btnClearKontrolleClick);
    connect(m_editorPage.get(), &EditorPage::audioClicked, this, &TfrmCW::btnEdiAudioClick);
    connect(m_editorPage.get(), &EditorPage::generateWanted, this, &TfrmCW::generateEditorText);
    connect(m_checkPage.get(), &CheckPage::audioClicked, this, &TfrmCW::btnKontrAudioClick);
    connect(m_audioExporter.get(), &AudioExporter::runningChanged, this, &TfrmCW::enableAudioButtons);
    connect(m_audioExporter.get(), &AudioExporter::failed, this, &TfrmCW::message);
    connect(&m_engine, &TrainerEngine::runRecorded, this, &TfrmCW::enableAudioButtons);
    connect(m_preferencesPage.get(), &PreferencesPage::bandConditionsClicked, this, &TfrmCW::btnBandConditionsClick);
    connect(m_preferencesPage.get(), &PreferencesPage::bandConditionsChanged, this, [this] {
        if (m_bandConditionsSink)
            m_bandConditionsSink(bandConditions());
    });
    enableAudioButtons();
    connect(m_checkPage.get(), &CheckPage::copyCheckClicked, this, [this] {
        if (showCopyCheck)
            showCopyCheck();
    });

    connect(&m_engine, &TrainerEngine::sessionStateChanged, this, &TfrmCW::onSessionStateChanged);
    connect(&m_engine, &TrainerEngine::runRefused, this, &TfrmCW::onRunRefused);
    connect(&m_engine, &TrainerEngine::poolsNeeded, this, &TfrmCW::BuildPools);
    connect(&m_engine, &TrainerEngine::charAccounted, m_mainPage.get(), &MainPage::showAccounting);
    connect(&m_engine, &TrainerEngine::targetSpeedChanged, m_mainPage.get(), &MainPage::ShowTargetSpeed);
    connect(&m_engine, &TrainerEngine::spacingComputed, &m_engine.model(), &PracticeModel::showComputedSpacing);
    connect(&m_engine, &TrainerEngine::runFinished, m_mainPage.get(), &MainPage::showGroupCount);
    connect(&m_engine, &TrainerEngine::quitting, this, [this] { m_ui->tabTabSet->setEnabled(true); });
    connect(&m_engine, &TrainerEngine::soundAvailabilityChanged, this, &TfrmCW::showSoundNotice);
}

// ---- creation ---------------------------------------------------------------------------------------------------

void TfrmCW::FormCreate()
{
    // Activation and every mouse release are watched for the palette and the held preview.
    qApp->installEventFilter(this);
    // Creation runs at the highest priority the system grants.
    setCurrentThreadPriority(ThreadPriority::TimeCritical);
    m_appDir = QCoreApplication::applicationDirPath() + QLatin1Char('/');
    m_ui->spnBpm->setMaxValue(SpeedRange.max);
    adaptFontsToScreen();
    // The echo line (with the counters) starts empty.
    m_engine.accounting().resetForRun();
    openMidiOutput();
    try {
        sendMidiNote(true);
        sendMidiNote(false);
        // UpdatingControls stays set until ApplyLanguage clears it.
        setUpdatingControls(true);
        ReadSettings();
        // The previewed character overlays the counters.
        m_ui->lblLernZeichen->raise();
        m_engine.accounting().log().clear();
        m_engine.keyingTimer().setEnabled(false);
        m_ui->tabTabSet->setEnabled(true);
        m_engine.audio().setToneFrequency(m_engine.model().tone());
        m_mainPage->ckbMitlesenClick();
        // Adding the first tab selects it, which runs the page switch for the main page.
        fillTabStrip();
        ApplyUmlautTranscription(m_engine.morseTable(), m_engine.countWeights(),
                                 m_characterSetPage->umlautTranscription());
        m_column->ShowVariationControls();
    } catch (...) {
        finishCreation();
        throw;
    }
    finishCreation();
    repaintKeyPicture();
    ApplyLanguage();
    ReadSpeedUnit();
    m_engine.sequencer().EffectiveSpeed = m_column->setSpeed();
    m_mainPage->ShowTargetSpeed(m_engine.sequencer().EffectiveSpeed);
    // The start-up raises the priority again once all windows exist.
    setCurrentThreadPriority(ThreadPriority::Idle);
    // What reading the settings found is told once the window is up, in the language read.
    if (!m_settingsNotes.isEmpty()) {
        QTimer::singleShot(0, this, [this] {
            const QString notes = m_settingsNotes.join(QStringLiteral("\n\n"));
            m_settingsNotes.clear();
            message(notes);
        });
    }
}

void TfrmCW::finishCreation()
{
    // No character is being keyed; the loaded category texts become the snapshot.
    m_engine.sequencer().endText();
    tabTabSetChange(CharacterSetPageIndex);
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
    m_preferencesPage->showLanguage(english);
    m_helpFileName = m_appDir + (english ? QStringLiteral("piltrn_e.html") : QStringLiteral("piltrn_d.html"));

    m_language.applyToWindows();
    // The word beside the editor's line count depends on the count.
    m_editorPage->showLineCount();
    m_engine.setEnglishActive(english);

    setUpdatingControls(true);
    rbtWpmClick();
    m_mainPage->ckbMitlesenClick();
    spnLektChange();
    setUpdatingControls(false);

    if (m_engine.sessionState() != SessionState::Idle)
        m_column->setStartCaption(m_texts.startButtonCaption(m_engine.sessionState()));
    m_rhythmPanel->alignFarnsworthBox();
    m_rhythmPanel->showHeardSpeed();
    m_modeNote->retranslate();
    showLessonModeHints();
    showSoundNotice();
    m_language.announceApplied();
}

void TfrmCW::showLessonModeHints()
{
    const bool lesson = !m_mainPage->allCharactersChosen();
    const QString reason = m_texts.LoadText(LessonModesOnlyText);
    for (QWidget* control : std::initializer_list<QWidget*>{m_ui->rbtGrpEinfach, m_ui->rbtPseudorufzeichen,
                                                            m_ui->rbtDatei, m_ui->btnOpen}) {
        const QString own = m_texts.hintFor(control->property(TagProperty).toInt());
        const QString text = !lesson ? own : own.isEmpty() ? reason : own + QStringLiteral("\n") + reason;
        setHint(control, text, m_language.hintsShown());
    }
}

void TfrmCW::showSoundNotice()
{
    // In the free part of the tab strip's row, right of the last tab.
    const QTabBar* tabs = m_ui->tabTabSet;
    const int left = tabs->count() > 0 ? tabs->x() + tabs->tabRect(tabs->count() - 1).right() + 8 : tabs->x();
    m_soundNotice->setGeometry(left, tabs->y(), tabs->x() + tabs->width() - 4 - left, tabs->height());
    m_soundNotice->setText(m_texts.LoadText(NoSoundShortText));
    setHint(m_soundNotice, m_texts.LoadText(NoSoundText), m_language.hintsShown());
    if (!m_engine.soundAvailable() && m_soundNotice->isHidden())
        m_announcer->announce(m_texts.LoadText(NoSoundText));
    m_soundNotice->setVisible(!m_engine.soundAvailable());
    m_soundNotice->raise();
}

QString TfrmCW::settingsPath() const
{
    return m_store.path();
}

bool TfrmCW::hintsShown() const
{
    return m_language.hintsShown();
}

void TfrmCW::rbtEnglischClick()
{
    const bool english = m_preferencesPage->englishChosen();
    m_texts.setLanguage(english ? Language::English : Language::German);
    ApplyLanguage();
    // Each language comes with its usual speed unit.
    m_preferencesPage->chooseSpeedUnit(english);
}

void TfrmCW::rbtWpmClick()
{
    const bool wpmChosen = m_preferencesPage->wpmChosen();
    const bool inWpm = m_engine.model().speedInWpm();
    // The program writing the unit switch applies the unit it shows, whatever the model holds.
    const bool writing = m_preferencesPage->UpdatingControls();
    if (wpmChosen && (!inWpm || writing))
        applySpeedUnit(true, m_column->setSpeed());
    else if ((!wpmChosen && inWpm) || writing)
        applySpeedUnit(false, m_engine.sequencer().EffectiveSpeed);
}

void TfrmCW::applySpeedUnit(bool wpm, int targetSpeed)
{
    m_engine.model().setSpeedInWpm(wpm);
    m_mainPage->showSpeedUnit(wpm, targetSpeed);
    m_rhythmPanel->showSpeedUnit(wpm);
    m_column->showSpeedUnit(wpm);
    m_preferencesPage->showSpeedUnit(wpm);
}

void TfrmCW::ckbHintClick()
{
    m_language.setHintsShown(m_preferencesPage->hintsChosen());
}

// ---- material ---------------------------------------------------------------------------------------------------

void TfrmCW::BuildPools()
{
    PoolInputs inputs;
    m_characterSetPage->fillPoolInputs(inputs);
    m_mainPage->fillPoolInputs(inputs);
    const PoolBuild build = piltrane::BuildPools(inputs, *m_poolRandom);
    m_engine.setPool(build.pool);
    m_mainPage->showDrawChoice(build);
}

void TfrmCW::BuildWordList()
{
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    BuildPools();
    WordListOptions options;
    options.filter = m_mainPage->filterChosen();
    options.sortFiltered = m_preferencesPage->sortChosen();
    options.umlautTranscription = m_characterSetPage->umlautTranscription();
    const CharacterPool& pool = m_engine.pool();
    m_engine.setWordList(piltrane::BuildWordList(m_editorPage->lines(), pool.set1, pool.set2, options));
    m_mainPage->showWordList(m_engine.wordList());
    QGuiApplication::restoreOverrideCursor();
}

QString TfrmCW::DirectFileName() const
{
    return m_engine.DirectFileName();
}

void TfrmCW::setDirectFileName(const QString& fullName)
{
    m_engine.setDirectFileName(fullName);
    m_mainPage->showDirectFileName(fullName);
}

void TfrmCW::btnOpenClick()
{
    m_engine.sequencer().setKeyingEnabled(false);
    m_engine.sequencer().KeyUp();
    const QString filter = m_texts.LoadText(OpenFilterText);
    const QString chosen = chooseDirectFile ? chooseDirectFile(m_lastDialogName)
                                            : QFileDialog::getOpenFileName(this, QString(), m_lastDialogName, filter);
    if (chosen.isEmpty())
        return;
    m_lastDialogName = chosen;
    chooseModeByItself(&MainPage::chooseFile, ModeSwitch::FileOpened);
    setDirectFileName(chosen);
}

// ---- a practice run ---------------------------------------------------------------------------------------------

void TfrmCW::btnStartClick()
{
    m_column->clampSpeed();
    // While the learner is asked whether to leave, the answer comes first.
    if (m_engine.askingToLeave())
        return;
    m_engine.startPressed();
    // During a run Start pauses (once the character being keyed is complete) or continues it.
    switch (m_engine.sessionState()) {
    case SessionState::Running:
        m_engine.pause();
        return;
    case SessionState::Paused:
        continueRun();
        return;
    case SessionState::Idle:
        startRun();
        return;
    }
}

void TfrmCW::startRun()
{
    m_lessons->releasePreview();
    m_mainPage->resetFigures();
    m_modeNote->clear();
    // Start pressed on a page of material takes that material.
    const int page = m_ui->nbkNotebook->currentIndex();
    if (page == CharacterSetPageIndex && !m_mainPage->plainTextChosen()) {
        chooseModeByItself(&MainPage::chooseGroups, ModeSwitch::StartOnCharacterSet);
        BuildPools();
    } else if (page == EditorPageIndex) {
        chooseModeByItself(&MainPage::choosePlainText, ModeSwitch::StartOnEditor);
    }
    if (m_editorPage->EditorChanged())
        tabTabSetChange(m_ui->tabTabSet->currentIndex());
    if (m_mainPage->plainTextChosen() && m_editorPage->takeWordListStale())
        BuildWordList();
    m_engine.startRun(m_mainPage->chosenMode());
}

void TfrmCW::chooseModeByItself(void (MainPage::*choose)(), ModeSwitch why)
{
    const PracticeMode before = m_mainPage->chosenMode();
    (m_mainPage.get()->*choose)();
    m_modeNote->tell(before, m_mainPage->chosenMode(), why);
}

void TfrmCW::continueRun()
{
    // The learner may have changed the sets while paused.
    if (m_ui->nbkNotebook->currentIndex() == CharacterSetPageIndex)
        BuildPools();
    m_engine.resume();
}

void TfrmCW::btnFertigClick()
{
    if (m_engine.sessionState() != SessionState::Idle)
        m_column->disableStartAndExit();
    m_engine.abort();
}

void TfrmCW::onRunRefused(RunRefusal why)
{
    switch (why) {
    case RunRefusal::NoDirectFile:
        btnOpenClick();
        return;
    case RunRefusal::DirectFileMissing:
        message(m_texts.LoadText(DirectFileMissingText).arg(QDir::toNativeSeparators(m_engine.DirectFileName())));
        return;
    case RunRefusal::NoEditorText:
        m_ui->tabTabSet->setCurrentIndex(EditorPageIndex);
        tabTabSetClick();
        m_editorPage->focusEditor();
        return;
    }
}

void TfrmCW::message(const QString& text)
{
    if (showMessage)
        showMessage(text);
    else
        QMessageBox::warning(this, windowTitle(), text);
}

void TfrmCW::onSessionStateChanged(SessionState state)
{
    // Nothing stays over the window while it sends (the start-up splash screen, the About box).
    if (state == SessionState::Running)
        endSplashScreens();
    lockControls(state);
    enableAudioButtons();
    if (state != m_announcedState) {
        const int told = state == SessionState::Running  ? RunGoingAnnouncement
                         : state == SessionState::Paused ? RunPausedAnnouncement
                                                         : RunEndedAnnouncement;
        m_announcedState = state;
        m_announcer->announce(m_texts.LoadText(told));
    }
}

void TfrmCW::lockControls(SessionState state, const WindowArea* except)
{
    SessionView view;
    view.state = state;
    view.mode = m_engine.practiceMode();
    view.askingToLeave = m_engine.askingToLeave();
    const bool idle = state == SessionState::Idle;
    const bool sending = state == SessionState::Running;
    setTabStripTextColour(sending ? greyText() : buttonText());
    m_ui->tabTabSet->setEnabled(!sending);
    for (WindowArea* area : m_areas) {
        if (area != except)
            area->applySessionState(view);
    }
    setSpinEditsEditable(idle || (state == SessionState::Paused && !view.askingToLeave));
}

void TfrmCW::setUpdatingControls(bool on)
{
    for (WindowArea* area : m_areas)
        area->setUpdatingControls(on);
}

void TfrmCW::setSpinEditsEditable(bool editable)
{
    // Also the spin edits of the program's other windows.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        for (SpinSliderEdit* spin : window->findChildren<SpinSliderEdit*>())
            spin->setEditorEnabled(editable);
    }
}

// ---- pages ------------------------------------------------------------------------------------------------------

void TfrmCW::tabTabSetChange(int newTab)
{
    if (m_characterSetPage->takePoolsStale())
        BuildPools();
    if (newTab == CharacterSetPageIndex)
        m_characterSetPage->takeCategorySnapshot();
    if (m_editorPage->EditorChanged()) {
        BuildWordList();
        m_editorPage->takeEditorChanged();
        if (m_engine.practiceMode() != PracticeMode::RandomText)
            chooseModeByItself(&MainPage::choosePlainText, ModeSwitch::EditorChanged);
    }
    if (newTab == CheckPageIndex)
        ShowCheckLog();
}

void TfrmCW::tabTabSetClick()
{
    m_ui->nbkNotebook->setCurrentIndex(m_ui->tabTabSet->currentIndex());
}

void TfrmCW::nbkNotebookPageChanged()
{
    switch (m_ui->nbkNotebook->currentIndex()) {
    case EditorPageIndex:
        m_editorPage->enterPage(m_mainPage->wordOrder());
        break;
    case CheckPageIndex:
        m_checkPage->enterPage(m_engine.accounting().log());
        break;
    default:
        break;
    }
}

void TfrmCW::ShowCheckLog()
{
    m_checkPage->ShowCheckLog(m_engine.accounting().log());
}

void TfrmCW::btnAktualClick()
{
    // Never show a character half keyed: the log is shown once the character being keyed is complete.
    m_engine.whenCharFinished([this] {
        tabTabSetChange(CheckPageIndex);
        m_checkPage->enableByLines();
    });
}

void TfrmCW::btnClearKontrolleClick()
{
    m_checkPage->clear();
    m_engine.accounting().log().clear();
}

void TfrmCW::btnKontrSpeichClick()
{
    if (LinesPage* page = linesPageShown())
        page->saveLines();
}

LinesPage* TfrmCW::linesPageShown() const
{
    switch (m_ui->nbkNotebook->currentIndex()) {
    case EditorPageIndex:
        return m_editorPage.get();
    case CheckPageIndex:
        return m_checkPage.get();
    default:
        return nullptr;
    }
}

void TfrmCW::enableAudioButtons()
{
    const bool free = m_engine.sessionState() == SessionState::Idle && !m_audioExporter->running();
    m_editorPage->setAudioAllowed(free);
    m_checkPage->setAudioAvailable(free && !m_engine.lastRun().units.isEmpty());
}

void TfrmCW::btnEdiAudioClick()
{
    // The words a plain-text run in order sends, each closed by a space, from the first word on: the same list
    // (filter, sorting) as a run, but the whole text whatever the start word.
    BuildWordList();
    QByteArray text;
    for (const QByteArray& word : m_engine.wordList().words())
        text += word + ' ';
    if (text.isEmpty()) {
        // The button is there while the editor holds lines; what is left of them after the filter shows only now.
        message(m_texts.LoadText(m_mainPage->filterChosen() ? NoWordsAfterFilterText : NoWordsInEditorText));
        m_editorPage->focusEditor();
        return;
    }
    exportAudio(text);
    m_editorPage->focusEditor();
}

void TfrmCW::generateEditorText()
{
    if (!m_generateChoice) {
        m_generateChoice = std::make_unique<GenerateChoice>();
        m_generateChoice->text.language = m_texts.EnglishActive() ? OnAirLanguage::English : OnAirLanguage::German;
    }
    GenerateChoice choice = *m_generateChoice;
    bool accepted = false;
    if (chooseGeneratedText) {
        accepted = chooseGeneratedText(choice);
    } else {
        GenerateDialog dialog(m_texts, this);
        m_language.applyTo(&dialog);
        dialog.setChoice(choice);
        accepted = dialog.exec() == QDialog::Accepted;
        choice = dialog.choice();
    }
    m_editorPage->focusEditor();
    if (!accepted)
        return;
    *m_generateChoice = choice;
    if (m_editorPage->holdsUnsavedText()) {
        const QString question = m_texts.LoadText(GenerateReplaceText);
        if (!(confirmReplaceEditorText ? confirmReplaceEditorText(question) : askToReplace(question)))
            return;
    }
    // The filter of plain-text practice keeps the words made of the characters in use, as a run's word list.
    BuildPools();
    const CharacterPool& pool = m_engine.pool();
    const FilterAlphabet known = BuildFilterAlphabet(pool.set1, pool.set2, m_characterSetPage->umlautTranscription());
    // A fresh seed each time, so no two texts are alike.
    RandomSource& random = m_engine.random();
    const auto seed = std::uint64_t(random.uniform(1 << 16)) << 16 | std::uint64_t(random.uniform(1 << 16));
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const QStringList lines = generateEditorLines(choice, trainerKeying(m_engine.model()),
                                                  m_mainPage->filterChosen() ? &known : nullptr, seed);
    QGuiApplication::restoreOverrideCursor();
    if (lines.isEmpty()) {
        message(m_texts.LoadText(GenerateNothingText));
        return;
    }
    m_editorPage->replaceText(lines);
}

void TfrmCW::btnKontrAudioClick()
{
    exportAudio(m_engine.lastRun().units);
}

void TfrmCW::exportAudio(const QByteArray& text)
{
    if (text.isEmpty() || m_audioExporter->running())
        return;
    const QString filter = m_texts.LoadText(AudioFilterText);
    QString selectedFilter;
    const QString name = chooseAudioName
                             ? chooseAudioName(filter, &selectedFilter)
                             : QFileDialog::getSaveFileName(this, QString(), QString(), filter, &selectedFilter);
    if (name.isEmpty())
        return;
    const SoundTarget target = soundTargetFor(name, selectedFilter);
    // The dialog asked before replacing the name it was given, not the one with the extension added.
    if (QFileInfo(target.path) != QFileInfo(name) && QFileInfo::exists(target.path)) {
        const QString question = m_texts.LoadText(ReplaceFileText).arg(QDir::toNativeSeparators(target.path));
        if (!(confirmReplace ? confirmReplace(question) : askToReplace(question)))
            return;
    }
    SoundFileSettings file;
    file.format = target.format;
    file.frameRate = defaultFrameRate(target.format);
    const ExportJob job = makeExportJob(
        m_characterSetPage->umlautTranscription() ? transcribeUmlauts(text) : text, trainerKeying(m_engine.model()),
        bandConditionSettings(m_preferencesPage->bandConditions(), QRandomGenerator::global()->generate64()), file);
    // The trainer's tones lie far below half of every rate it writes at; only the other station can stray.
    const ExportCheck tones = checkExportTones(job);
    if (tones.problem == ExportProblem::QrmOutOfBand) {
        message(m_texts.LoadText(AudioQrmOutOfBandText).arg(tones.qrmHz).arg((job.file.frameRate - 1) / 2));
        return;
    }
    m_audioExporter->start(job, target.path);
}

bool TfrmCW::askToReplace(const QString& question)
{
    // The buttons speak the interface language too; keeping the file is the default.
    QMessageBox box(QMessageBox::Question, windowTitle(), question, QMessageBox::NoButton, this);
    QPushButton* replace = box.addButton(m_texts.LoadText(ReplaceButtonText), QMessageBox::YesRole);
    QPushButton* keep = box.addButton(m_texts.LoadText(KeepButtonText), QMessageBox::NoRole);
    box.setDefaultButton(keep);
    box.setEscapeButton(keep);
    box.exec();
    return box.clickedButton() == replace;
}

void TfrmCW::btnBandConditionsClick()
{
    BandConditionValues values = m_preferencesPage->bandConditions();
    bool accepted = false;
    if (editBandConditions) {
        accepted = editBandConditions(values);
    } else {
        BandConditionsDialog dialog(this);
        m_language.applyTo(&dialog);
        dialog.setValues(values);
        accepted = dialog.exec() == QDialog::Accepted;
        values = dialog.values();
    }
    if (accepted)
        m_preferencesPage->setBandConditions(values);
}

void TfrmCW::setBandConditionsSink(std::function<void(const BandConditionSettings&)> sink)
{
    m_bandConditionsSink = std::move(sink);
    if (m_bandConditionsSink)
        m_bandConditionsSink(bandConditions());
}

BandConditionSettings TfrmCW::bandConditions() const
{
    return bandConditionSettings(m_preferencesPage->bandConditions(), QRandomGenerator::global()->generate64());
}

void TfrmCW::btnKontrDruckClick()
{
    if (LinesPage* page = linesPageShown())
        page->printLines();
}

void TfrmCW::abortForEditor(const std::function<void()>& work)
{
    if (m_column->abortButton()->isEnabled())
        btnFertigClick();
    // The editor's work begins once the run has ended; an abort ends it when the character being keyed is
    // complete.
    if (!m_engine.runActive()) {
        m_engine.whenCharFinished(work);
        return;
    }
    // Posted: the work may ask for a file, which should not wait inside the keying timer's tick.
    connect(
        &m_engine, &TrainerEngine::runRecorded, this, [this, work] { QTimer::singleShot(0, this, work); },
        Qt::SingleShotConnection);
}

void TfrmCW::lockForEditor(bool busy)
{
    QPushButton* start = m_column->startButton();
    QPushButton* abort = m_column->abortButton();
    if (!busy) {
        onSessionStateChanged(SessionState::Idle);
        start->setEnabled(m_enabledBeforeEditor[0]);
        abort->setEnabled(m_enabledBeforeEditor[1]);
        m_ui->btnExit->setEnabled(m_enabledBeforeEditor[2]);
        return;
    }
    m_enabledBeforeEditor = {start->isEnabled(), abort->isEnabled(), m_ui->btnExit->isEnabled()};
    // Locked as for sending, but the Start caption stays: nothing is being sent.
    lockControls(SessionState::Running, m_column.get());
    piltrane::setEnabled({m_ui->btnHelp, m_ui->btnAbout, start, abort, m_ui->btnExit}, false);
}

// ---- control column ---------------------------------------------------------------------------------------------

void TfrmCW::btnHelpClick()
{
    if (showHelp)
        showHelp();
}

void TfrmCW::btnAboutClick()
{
    if (m_engine.sessionState() == SessionState::Running)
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
    if (key == Qt::Key_F1 && m_column->helpEnabled())
        btnHelpClick();
}

void TfrmCW::defaultButtonKey()
{
    // Enter presses the focused button, else the default button Start.
    auto* focused = qobject_cast<QPushButton*>(QApplication::focusWidget());
    QPushButton* button = focused && focused->window() == this ? focused : m_column->startButton();
    if (button->isEnabled() && button->isVisible())
        button->click();
}

void TfrmCW::cancelButtonKey()
{
    // Esc presses whichever cancel button can act: Abort during a run, the editor's Stop during a load.
    QPushButton* abort = m_column->abortButton();
    if (abort->isEnabled() && abort->isVisible()) {
        abort->click();
        return;
    }
    m_editorPage->clickStop();
}

void TfrmCW::gpbInfoMouseUp()
{
    m_lessons->releasePreview();
}

// ---- closing ----------------------------------------------------------------------------------------------------

void TfrmCW::closeEvent(QCloseEvent* event)
{
    if (m_leaveConfirmed) {
        // The close flow waited for a character and has been answered: leave.
        m_leaveConfirmed = false;
        event->accept();
        FormClose();
        return;
    }
    if (m_closeWaitsForChar) {
        event->ignore();
        return;
    }
    if (!m_engine.charFinished()) {
        // Never cut a character short: the flow goes on once the character being keyed is complete, and
        // closes the window again when the learner leaves.
        event->ignore();
        m_closeWaitsForChar = true;
        m_inCloseFlow = true;
        m_engine.whenCharFinished([this] {
            m_engine.holdForExitQuestion();
            QTimer::singleShot(0, this, [this] {
                m_closeWaitsForChar = false;
                if (FormCloseQuery()) {
                    m_leaveConfirmed = true;
                    close();
                }
            });
        });
        return;
    }
    if (!FormCloseQuery()) {
        event->ignore();
        return;
    }
    event->accept();
    FormClose();
}

void TfrmCW::leaveWithoutAsking()
{
    m_leaveWithoutAsking = true;
    if (m_left) {
        endProgram();
        return;
    }
    if (m_inCloseFlow) {
        // The flow waits for the character being keyed or for the answer: the question goes, and the flow
        // takes Yes when it goes on.
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (window != this && window->isVisible())
                window->close();
        }
        return;
    }
    close();
}

bool TfrmCW::FormCloseQuery()
{
    m_inCloseFlow = true;
    const auto flowEnds = qScopeGuard([this] { m_inCloseFlow = false; });
    // A run is paused while the learner decides (the character being keyed is complete).
    m_engine.holdForExitQuestion();
    m_ui->tabTabSet->setEnabled(true);
    // Cancelled: the program stays as it is; a paused run can be continued.
    if (!m_leaveWithoutAsking && confirmExit && !confirmExit() && !m_leaveWithoutAsking) {
        m_engine.cancelQuit();
        return false;
    }
    m_engine.stopKeyingForExit();
    if (m_preferencesPage->saveOnExit()) {
        setEnabled(false);
        WriteSettings();
    }
    setEnabled(true);
    closeHelpViewer();
    m_ui->tabTabSet->setEnabled(true);
    if (m_engine.practiceMode() == PracticeMode::File && !m_engine.FileRunStarted())
        closeDirectFile();
    // A practice run or preview ends the program once the closing is done.
    m_engine.requestQuit();
    return true;
}

void TfrmCW::FormClose()
{
    // An export still running is cancelled; its file goes with it.
    m_audioExporter->cancelAndWait();
    sendMidiNote(false);
    closeMidiOutput();
    m_left = true;
    emit leaving();
    endProgram();
}

void TfrmCW::endProgram()
{
    // Leaving the program leaves all of it: a window still open (the copy check) would keep the process
    // running with its main window gone. A splash screen or About box still in its show time refuses to close,
    // and that would turn the quit down: its time ends first.
    endSplashScreens();
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window != this && window->isVisible())
            window->close();
    }
    // Also ends the event loop when a run's wait does not see the quit request (no run, or one already over).
    QCoreApplication::quit();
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
        m_lessons->releasePreview();
        return;
    }
    const bool previewArea = receiver == this || m_mainPage->isPreviewArea(receiver);
    // Only the control the mouse is over (or that holds the mouse): a release over one of its children reaches
    // it again as it travels up to the parents.
    if (previewArea && !static_cast<QWidget*>(receiver)->childAt(release->position().toPoint()))
        gpbInfoMouseUp();
}

// ---- steps that later parts of the program fill in ---------------------------------------------------------------

void TfrmCW::ReadSettings()
{
    const SettingsFileRead read = m_store.load();
    const PracticeSettings& s = m_store.settings();
    PracticeModel& model = m_engine.model();
    // The timbre of the design state (rbtTon3), for a file that names no valid one.
    m_engine.audio().setTimbre(Timbre::Sawtooth);
    {
        // The areas show what was read below, in the order of the keys; the model's listeners stay out of it.
        const QSignalBlocker quiet(&model);
        model.setTimbre(static_cast<int>(Timbre::Sawtooth));
        applySettingsToModel(s, model);
    }
    m_engine.audio().setRampMs(model.liveRampMs());
    // In the order of the keys: their handlers act at once, one after the other.
    m_column->loadSettings(s);
    m_characterSetPage->loadUmlautSetting(s);
    m_mainPage->loadSettings(s);
    m_rhythmPanel->loadSettings(s);
    m_preferencesPage->loadFarnsworthStandard();
    m_characterSetPage->loadCategorySettings();
    m_texts.setLanguage(s.Language == static_cast<quint16>(Language::German) ? Language::German : Language::English);
    m_preferencesPage->loadPreferences(s);
    m_settingsNotes << m_store.noteSettingsRead(read, m_texts);
}

void TfrmCW::ReadSpeedUnit()
{
    // The file's unit, also when the language applied meanwhile chose its own.
    m_preferencesPage->chooseSpeedUnit(m_store.settings().Wpm);
}

void TfrmCW::WriteSettings()
{
    // Keys without a control of their own (the lesson table, the kept numbers) go back as the store holds them.
    PracticeSettings s = m_store.settings();
    s.WindowMax = isMaximized();
    for (const WindowArea* area : m_areas)
        area->storeSettings(s);
    storeModelInSettings(m_engine.model(), s);
    s.Language = static_cast<quint16>(m_texts.EnglishActive() ? Language::English : Language::German);
    // Leaving goes on all the same.
    if (const std::optional<QString> failure = m_store.write(s, m_texts))
        message(*failure);
}

void TfrmCW::spnLektChange()
{
    m_lessons->spnLektChange();
}

void TfrmCW::lockForPreview(bool active)
{
    if (!active) {
        onSessionStateChanged(m_engine.sessionState());
        return;
    }
    lockControls(SessionState::Running);
    // A run started during the preview would share its keying; Start waits for the preview's end.
    m_column->setStartCaption(m_texts.startButtonCaption(SessionState::Idle));
    m_column->startButton()->setEnabled(false);
}
void TfrmCW::closeDirectFile() {}
void TfrmCW::closeHelpViewer() {}

// There is no MIDI output on this platform; the window's two notes at start and the closing do nothing.
void TfrmCW::openMidiOutput() {}
void TfrmCW::sendMidiNote(bool) {}
void TfrmCW::closeMidiOutput() {}

} // namespace piltrane
