#include "gui/copycheck/TfrmCopyCheck.h"
#include "ui_TfrmCopyCheck.h"

#include "core/copycheck/CopyComparison.h"
#include "core/copycheck/ProgressRules.h"
#include "core/session/ProsignNotation.h"
#include "core/session/TrainerEngine.h"
#include "core/settings/SettingsStore.h"
#include "core/text/Cp1252.h"
#include "core/text/TextResources.h"
#include "gui/copycheck/CopyMarkup.h"
#include "gui/copycheck/ProgressCharts.h"
#include "gui/mainwindow/MainPage.h"
#include "gui/mainwindow/TfrmCW.h"
#include "gui/shell/AccessibleTexts.h"
#include "gui/shell/Announcer.h"
#include "gui/shell/LanguageService.h"
#include "gui/shell/MeaningColours.h"
#include "gui/shell/WindowFit.h"
#include "gui/shell/WindowTexts.h"
#include "history/HistoryStore.h"

#include <QEvent>
#include <QFileDialog>
#include <QTextDocumentFragment>
#include <QHeaderView>
#include <QKeySequence>
#include <QLocale>
#include <QMessageBox>
#include <QScreen>
#include <QShortcut>
#include <QTableWidget>
#include <QTimer>

#include <array>

namespace piltrane {

namespace {

// The window's own texts (German; English 10000 higher).
constexpr int TabNamesText = 9613;     ///< +0 result, +1 characters, +2 progress
constexpr int PeriodNamesText = 9616;  ///< +0 7 days, +1 30 days, +2 a year, +3 all
constexpr int TableHeadersText = 9620; ///< +0 character, +1 sent, +2 right, +3 accuracy
constexpr int ConfusionText = 9624;
constexpr int ConfusionsCaptionText = 9625;
constexpr int NoConfusionsText = 9626;
constexpr int NextLessonText = 9608;
constexpr int AccuracyText = 9630;
constexpr int CountsText = 9631;
constexpr int LegendWordsText = 9633; ///< +0 right, +1 wrong, +2 missed, +3 extra
constexpr int NoRunText = 9637;
constexpr int RunGoingOnText = 9638;
constexpr int FiledAlreadyText = 9639;
constexpr int ChartTexts = 9640; ///< +0 runs title, +1 characters title, +2 accuracy axis, +3 speed axis (lpm)
constexpr int SpeedWpmAxisText = 9980;
constexpr int AdviceText = 9650;
constexpr int WeakAppliedText = 9651;
constexpr int NoWeakText = 9652;
constexpr int DamagedText = 9660;
constexpr int CannotWriteText = 9661;
constexpr int NewerVersionText = 9662;
constexpr int ExportFailedText = 9663;
constexpr int CsvFilterText = 9664;
constexpr int ExportedText = 9665;
constexpr int KeptWhileBusyText = 9840;
constexpr int KeptText = 9841;
constexpr int KeptInMemoryText = 9842;
constexpr int KeptRunsFiledText = 9843;

/// How often kept runs are tried again while the history cannot take them, in milliseconds.
constexpr int KeptRetryMs = 2000;

/// The days each entry of the period list reaches back; 0 for all runs.
constexpr std::array<int, 4> PeriodDays = {7, 30, 365, 0};
/// The period the list starts with: the last 30 days.
constexpr int DefaultPeriod = 1;

/// The most confusions listed under each table.
constexpr int ListedConfusions = 5;

} // namespace

TfrmCopyCheck::TfrmCopyCheck(TrainerEngine& engine, const TextResources& texts, HistoryStore& history,
                             CopyCheckHooks hooks, QWidget* parent)
    : QWidget(parent, Qt::Window), m_ui(std::make_unique<Ui::TfrmCopyCheck>()), m_engine(engine), m_texts(texts),
      m_history(history), m_hooks(std::move(hooks)), m_lastFiling(Filing::Filed)
{
    m_ui->setupUi(this);
    new Announcer(this);
    m_charts = new ProgressCharts(m_ui->pnlCharts);
    for (QTableWidget* table : {m_ui->tblThisRun, m_ui->tblAllRuns}) {
        table->setColumnCount(4);
        table->verticalHeader()->hide();
        table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    }
    for (int i = 0; i < static_cast<int>(PeriodDays.size()); ++i)
        m_ui->cmbPeriod->addItem(QString());
    m_ui->cmbPeriod->setCurrentIndex(DefaultPeriod);
    m_ui->btnNextLesson->hide();
    m_ui->lblAdvice->hide();

    // A run that ended before the window was made can be compared too.
    if (m_engine.lastRun().started.isValid())
        m_runNumber = 1;

    connect(m_ui->btnCompare, &QPushButton::clicked, this, &TfrmCopyCheck::btnCompareClick);
    connect(m_ui->btnNextLesson, &QPushButton::clicked, this, &TfrmCopyCheck::btnNextLessonClick);
    connect(m_ui->btnWeak, &QPushButton::clicked, this, &TfrmCopyCheck::btnWeakClick);
    connect(m_ui->btnExportCsv, &QPushButton::clicked, this, &TfrmCopyCheck::btnExportCsvClick);
    connect(m_ui->btnClose, &QPushButton::clicked, this, &QWidget::close);
    connect(m_ui->ckbOpenAtRunEnd, &QCheckBox::toggled, this, [this](bool on) {
        if (m_hooks.openAtRunEndChanged)
            m_hooks.openAtRunEndChanged(on);
    });
    connect(m_ui->cmbPeriod, &QComboBox::currentIndexChanged, this, &TfrmCopyCheck::plotsChanged);
    connect(m_ui->tabPages, &QTabWidget::currentChanged, this, [this] {
        if (m_plotsStale && plotsShown())
            refreshPlots();
    });
    connect(&m_engine, &TrainerEngine::runRecorded, this, &TfrmCopyCheck::onRunRecorded);
    connect(&m_engine, &TrainerEngine::sessionStateChanged, this, &TfrmCopyCheck::onSessionStateChanged);
    connect(&m_engine.model(), &PracticeModel::changed, this, [this](PracticeModel::Value what) {
        if (what == PracticeModel::Value::SpeedUnit)
            plotsChanged();
    });
    // Ctrl+Return compares from the copy field, where Return makes a new line.
    auto* compare = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Return), this);
    connect(compare, &QShortcut::activated, this, &TfrmCopyCheck::btnCompareClick);

    // Kept runs are tried again now and then, never during a run (a busy file costs the UI thread a little).
    m_keptRetry.setInterval(KeptRetryMs);
    connect(&m_keptRetry, &QTimer::timeout, this, [this] {
        if (m_engine.sessionState() == SessionState::Idle)
            fileKeptRuns();
    });

    onSessionStateChanged(m_engine.sessionState());
    retranslate();
}

TfrmCopyCheck::~TfrmCopyCheck() = default;

QString TfrmCopyCheck::text(int number) const
{
    return m_texts.LoadText(number);
}

QString TfrmCopyCheck::percent(double value) const
{
    // A decimal comma in German, a point in English.
    return QLocale(m_texts.EnglishActive() ? QLocale::English : QLocale::German).toString(value, 'f', 1);
}

void TfrmCopyCheck::open()
{
    ensureHistoryOpen();
    refreshAdvice();
    if (!m_placed) {
        // The form's size is for a screen of ordinary size at scale 1; a small screen or a large scale factor
        // gets what its free area holds.
        m_placed = true;
        if (QScreen* shownOn = screen())
            setGeometry(firstWindowGeometry(size(), minimumSizeHint(), shownOn->availableGeometry()));
    }
    show();
    raise();
    activateWindow();
    m_ui->memCopy->setFocus();
    if (m_plotsStale && plotsShown())
        refreshPlots();
}

bool TfrmCopyCheck::opensAtRunEnd() const
{
    return m_ui->ckbOpenAtRunEnd->isChecked();
}

void TfrmCopyCheck::setOpensAtRunEnd(bool on)
{
    m_ui->ckbOpenAtRunEnd->setChecked(on);
}

void TfrmCopyCheck::retranslate()
{
    for (int i = 0; i < m_ui->tabPages->count(); ++i)
        m_ui->tabPages->setTabText(i, text(TabNamesText + i));
    for (int i = 0; i < m_ui->cmbPeriod->count(); ++i)
        m_ui->cmbPeriod->setItemText(i, text(PeriodNamesText + i));
    QStringList headers;
    for (int i = 0; i < 4; ++i)
        headers.append(text(TableHeadersText + i));
    m_ui->tblThisRun->setHorizontalHeaderLabels(headers);
    m_ui->tblAllRuns->setHorizontalHeaderLabels(headers);
    // The plots' scroll area, which a small window needs, is named by the plots it holds.
    m_ui->scrCharts->setAccessibleName(text(ChartTexts) + QStringLiteral(", ") + text(ChartTexts + 1));
    showLegend();
    showResult();
    if (m_statusNumber == WeakAppliedText)
        m_statusArgument = drilledNames();
    if (m_statusNumber != 0) {
        const QString status = text(m_statusNumber);
        setStatus(m_statusArgument.isEmpty() ? status : status.arg(m_statusArgument));
    }
    refreshAdvice();
    plotsChanged();
    applyAccessibleTexts(this, m_texts);
}

// ---- comparing ------------------------------------------------------------------------------------------------------

void TfrmCopyCheck::btnCompareClick()
{
    if (m_engine.sessionState() != SessionState::Idle) {
        m_statusNumber = RunGoingOnText;
        setStatus(text(RunGoingOnText));
        return;
    }
    if (m_runNumber == 0) {
        m_statusNumber = NoRunText;
        setStatus(text(NoRunText));
        return;
    }
    const RunRecord& run = m_engine.lastRun();
    const CopyCheckResult result = compareCopy(run.units, Cp1252::fromUnicode(m_ui->memCopy->toPlainText()).bytes);
    m_result = result;
    m_accuracy = result.accuracy();
    m_counts[0] = result.rightCount;
    m_counts[1] = result.wrongCount;
    m_counts[2] = result.missedCount;
    m_counts[3] = result.extraCount;
    m_thisRun = CharacterStatistics::fromResult(result);
    m_comparedRunNumber = m_runNumber;

    m_statusNumber = 0;
    setStatus(QString());
    ensureHistoryOpen();
    if (m_filedRunNumber != m_runNumber) {
        // The first comparison of a run is the one that counts: a copy corrected after seeing the marks would
        // file what the marks taught.
        m_filedRunNumber = m_runNumber;
        showFiling(m_history.fileRun(CheckedRun::fromComparison(run, result)));
        tellNotices();
    } else if (m_lastFiling != Filing::Filed && m_history.keptRunCount() > 0) {
        // Compared again while its run waits to be filed: it is still kept, not filed.
        showFiling(m_lastFiling);
    } else if (m_history.isWritable()) {
        m_statusNumber = FiledAlreadyText;
        setStatus(text(FiledAlreadyText));
    }
    showResult();
    refreshAdvice();
    plotsChanged();
    // The reader hears the result as the eye sees it under the marks.
    if (auto* announcer = findChild<Announcer*>())
        announcer->announce(QTextDocumentFragment::fromHtml(m_ui->lblAccuracy->text()).toPlainText().simplified());
}

void TfrmCopyCheck::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) {
        showLegend();
        if (m_thisRun && m_result)
            showResult();
    }
}

void TfrmCopyCheck::showLegend()
{
    m_ui->lblLegend->setText(markLegendHtml(text(LegendWordsText), text(LegendWordsText + 1), text(LegendWordsText + 2),
                                            text(LegendWordsText + 3),
                                            meaningColoursOn(m_ui->lblLegend->palette().color(QPalette::Window))));
}

void TfrmCopyCheck::showResult()
{
    if (!m_thisRun) {
        m_ui->txtResult->clear();
        m_ui->lblAccuracy->clear();
        showFigures(m_ui->tblThisRun, m_ui->lblConfusionsThisRun, CharacterStatistics());
        showFigures(m_ui->tblAllRuns, m_ui->lblConfusionsAllRuns,
                    m_history.isWritable() ? m_history.allCharacters() : CharacterStatistics());
        return;
    }
    m_ui->txtResult->setHtml(markedCopyHtml(*m_result, m_texts.EnglishActive(),
                                            meaningColoursOn(m_ui->txtResult->palette().color(QPalette::Base))));
    const QString accuracy = text(AccuracyText).arg(m_accuracy ? percent(*m_accuracy) : QStringLiteral("–"));
    const QString counts = text(CountsText).arg(m_counts[0]).arg(m_counts[1]).arg(m_counts[2]).arg(m_counts[3]);
    m_ui->lblAccuracy->setText(
        QStringLiteral("<b>%1</b> &nbsp; (%2)").arg(accuracy.toHtmlEscaped(), counts.toHtmlEscaped()));
    showFigures(m_ui->tblThisRun, m_ui->lblConfusionsThisRun, *m_thisRun);
    // Without a history the figures over all runs are the ones of this run.
    showFigures(m_ui->tblAllRuns, m_ui->lblConfusionsAllRuns,
                m_history.isWritable() ? m_history.allCharacters() : *m_thisRun);
}

void TfrmCopyCheck::showFigures(QTableWidget* table, QLabel* confusions, const CharacterStatistics& figures)
{
    const std::vector<CharacterFigures> rows = figures.weakestFirst();
    table->setRowCount(static_cast<int>(rows.size()));
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
        const CharacterFigures& f = rows[r];
        const std::optional<double> accuracy = f.tally.accuracy();
        const QStringList cells{shownNotation(f.character, m_texts.EnglishActive()), QString::number(f.tally.sent),
                                QString::number(f.tally.right),
                                accuracy ? percent(*accuracy) + QStringLiteral(" %") : QString()};
        for (int c = 0; c < cells.size(); ++c) {
            auto* item = new QTableWidgetItem(cells[c]);
            item->setTextAlignment(c == 0 ? Qt::AlignCenter : Qt::AlignRight | Qt::AlignVCenter);
            table->setItem(r, c, item);
        }
    }
    const std::vector<Confusion> top = figures.topConfusions(ListedConfusions);
    if (top.empty()) {
        confusions->setText(figures.isEmpty() ? QString() : text(NoConfusionsText));
        return;
    }
    QStringList lines{text(ConfusionsCaptionText)};
    for (const Confusion& c : top)
        lines.append(
            text(ConfusionText)
                .arg(shownNotation(c.sent, m_texts.EnglishActive()), shownNotation(c.copied, m_texts.EnglishActive()))
                .arg(c.count));
    confusions->setText(lines.join(QLatin1Char('\n')));
}

// ---- the history ----------------------------------------------------------------------------------------------------

void TfrmCopyCheck::ensureHistoryOpen()
{
    if (m_historyOpened)
        return;
    m_historyOpened = true;
    (void)m_history.open();
    tellNotices();
    // The figures over all runs were drawn before there was a history to read them from.
    showResult();
}

void TfrmCopyCheck::showFiling(Filing filing)
{
    m_lastFiling = filing;
    m_statusArgument.clear();
    switch (filing) {
    case Filing::Filed:
        m_keptRetry.stop();
        return;
    case Filing::KeptWhileBusy:
        m_statusNumber = KeptWhileBusyText;
        setStatus(text(KeptWhileBusyText));
        break;
    case Filing::Kept:
        m_statusNumber = KeptText;
        m_statusArgument = m_history.keptFilePath();
        setStatus(text(KeptText).arg(m_statusArgument));
        break;
    case Filing::KeptInMemory:
        m_statusNumber = KeptInMemoryText;
        setStatus(text(KeptInMemoryText));
        break;
    }
    m_keptRetry.start();
}

void TfrmCopyCheck::fileKeptRuns()
{
    if (!m_history.hasKeptRuns()) {
        m_keptRetry.stop();
        return;
    }
    ensureHistoryOpen();
    const int kept = m_history.keptRunCount();
    if (!m_history.fileKeptRuns()) {
        tellNotices();
        m_keptRetry.start();
        return;
    }
    m_keptRetry.stop();
    m_lastFiling = Filing::Filed;
    tellNotices();
    if (kept > 0) {
        m_statusNumber = KeptRunsFiledText;
        m_statusArgument = QString::number(kept);
        setStatus(text(KeptRunsFiledText).arg(m_statusArgument));
    }
    // What the history shows now holds them.
    showResult();
    refreshAdvice();
    plotsChanged();
}

void TfrmCopyCheck::tellNotices()
{
    while (const std::optional<HistoryReport> report = m_history.takeNotice()) {
        int number = CannotWriteText;
        if (report->notice == HistoryNotice::DamagedMovedAside)
            number = DamagedText;
        else if (report->notice == HistoryNotice::NewerVersion)
            number = NewerVersionText;
        message(text(number).arg(report->path));
    }
}

bool TfrmCopyCheck::plotsShown() const
{
    return isVisible() && m_ui->tabPages->currentWidget() == m_ui->pgProgress;
}

void TfrmCopyCheck::plotsChanged()
{
    // Drawn when they show: reading and drawing a long history is not for a page nobody looks at.
    m_plotsStale = true;
    if (plotsShown())
        refreshPlots();
}

void TfrmCopyCheck::refreshPlots()
{
    m_plotsStale = false;
    ensureHistoryOpen();
    const int period = std::clamp(m_ui->cmbPeriod->currentIndex(), 0, static_cast<int>(PeriodDays.size()) - 1);
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // A day ahead, so a clock set back a little still shows today's runs.
    const QDateTime to = now.addDays(1);
    const QDateTime from = PeriodDays[period] > 0 ? now.addDays(-PeriodDays[period]) : utcFromMSecsSinceEpoch(0);
    const bool inWpm = m_engine.model().speedInWpm();
    const ProgressChartTexts texts{text(ChartTexts), text(ChartTexts + 1), text(ChartTexts + 2),
                                   text(inWpm ? SpeedWpmAxisText : ChartTexts + 3), m_texts.EnglishActive()};
    RunsPlotStyle style;
    style.locale = QLocale(m_texts.EnglishActive() ? QLocale::English : QLocale::German);
    style.speedInWpm = inWpm;
    m_charts->showRuns(m_history.accuracyPointsBetween(from, to), texts, style);
    m_charts->showCharacters(m_history.characterAccuracyBetween(from, to), texts);
}

void TfrmCopyCheck::btnExportCsvClick()
{
    ensureHistoryOpen();
    const QString filter = text(CsvFilterText);
    const QString path = chooseCsvName
                             ? chooseCsvName(filter)
                             : QFileDialog::getSaveFileName(this, QString(), QStringLiteral("history.csv"), filter);
    if (path.isEmpty())
        return;
    QString error;
    if (!m_history.exportCsv(path, &error)) {
        message(text(ExportFailedText).arg(path));
        return;
    }
    m_statusNumber = ExportedText;
    m_statusArgument = path;
    setStatus(text(ExportedText).arg(path));
}

// ---- progress ------------------------------------------------------------------------------------------------------

void TfrmCopyCheck::refreshAdvice()
{
    m_advisedLesson.reset();
    if (m_engine.sessionState() == SessionState::Idle && m_hooks.currentLesson && m_hooks.currentLessonMode &&
        m_history.isWritable()) {
        const int lesson = m_hooks.currentLesson();
        const LessonMode mode = m_hooks.currentLessonMode();
        if (mode != LessonMode::None)
            m_advisedLesson = nextLessonAdvice(lesson, mode, m_history.accuraciesAtLesson(lesson, ReadyRuns));
        if (m_advisedLesson) {
            m_ui->lblAdvice->setText(text(AdviceText).arg(lesson).arg(*m_advisedLesson));
            m_ui->btnNextLesson->setText(text(NextLessonText).arg(*m_advisedLesson));
        }
    }
    m_ui->lblAdvice->setVisible(m_advisedLesson.has_value());
    m_ui->btnNextLesson->setVisible(m_advisedLesson.has_value());
}

void TfrmCopyCheck::btnNextLessonClick()
{
    if (!m_advisedLesson || m_engine.sessionState() != SessionState::Idle || !m_hooks.chooseLesson)
        return;
    m_hooks.chooseLesson(*m_advisedLesson);
    refreshAdvice();
}

void TfrmCopyCheck::btnWeakClick()
{
    if (m_engine.sessionState() != SessionState::Idle || !m_hooks.practiseCharacters)
        return;
    ensureHistoryOpen();
    CharacterStatistics recent = m_history.charactersOfLastRuns(WeakCharacterRuns);
    // Without a history the run just compared is all there is to go by.
    if (recent.isEmpty() && !m_history.isWritable() && m_thisRun)
        recent = *m_thisRun;
    const std::vector<WeakCharacter> weak = weakCharacters(recent);
    if (weak.empty()) {
        m_statusNumber = NoWeakText;
        setStatus(text(NoWeakText));
        return;
    }
    QByteArray drill;
    m_drilledCharacters.clear();
    for (const WeakCharacter& w : weak) {
        drill += QByteArray(w.weight, static_cast<char>(w.character));
        m_drilledCharacters += static_cast<char>(w.character);
    }
    m_hooks.practiseCharacters(drill);
    m_statusNumber = WeakAppliedText;
    m_statusArgument = drilledNames();
    setStatus(text(WeakAppliedText).arg(m_statusArgument));
}

QString TfrmCopyCheck::drilledNames() const
{
    QStringList shown;
    for (const char c : m_drilledCharacters)
        shown.append(shownNotation(static_cast<std::uint8_t>(c), m_texts.EnglishActive()));
    return shown.join(QLatin1Char(' '));
}

// ---- runs -----------------------------------------------------------------------------------------------------------

void TfrmCopyCheck::onRunRecorded()
{
    ++m_runNumber;
}

void TfrmCopyCheck::onSessionStateChanged(SessionState state)
{
    const bool idle = state == SessionState::Idle;
    // Typing stays possible during a run; what needs the run's end or changes the next run waits for it.
    m_ui->btnCompare->setEnabled(idle);
    m_ui->btnWeak->setEnabled(idle);
    m_ui->btnNextLesson->setEnabled(idle);
    if (!idle && m_comparedRunNumber == m_runNumber && m_filedRunNumber == m_runNumber && m_runNumber > 0 &&
        state == SessionState::Running && m_thisRun) {
        // A new run begins after the last one was compared and filed: the copy field is for the new run.
        m_ui->memCopy->clear();
        m_thisRun.reset();
        m_statusNumber = 0;
        setStatus(QString());
        showResult();
    }
    refreshAdvice();
}

void TfrmCopyCheck::setStatus(const QString& status)
{
    if (m_statusNumber == 0 || (m_statusNumber != ExportedText && m_statusNumber != WeakAppliedText &&
                                m_statusNumber != KeptText && m_statusNumber != KeptRunsFiledText))
        m_statusArgument.clear();
    m_ui->lblStatus->setText(status);
}

void TfrmCopyCheck::message(const QString& message)
{
    if (showMessage)
        showMessage(message);
    else
        QMessageBox::warning(this, windowTitle(), message);
}

// ---- wiring ---------------------------------------------------------------------------------------------------------

std::unique_ptr<TfrmCopyCheck> createCopyCheck(TfrmCW& window, HistoryStore& history)
{
    CopyCheckHooks hooks;
    MainPage& mainPage = window.mainPage();
    hooks.currentLesson = [&mainPage] { return mainPage.typedLesson(); };
    hooks.currentLessonMode = [&mainPage] {
        if (mainPage.allCharactersChosen())
            return LessonMode::None;
        return mainPage.newLessonChosen() ? LessonMode::New : LessonMode::UpTo;
    };
    // The main page follows the model's lesson as though the learner typed it.
    hooks.chooseLesson = [&window](int lesson) { window.engine().model().setLesson(lesson); };
    hooks.practiseCharacters = [&window](const QByteArray& drill) {
        // The drill becomes the letters text and set 1 alone; the character set page follows the model as the
        // learner's own edits would (the edited mark, the box's history).
        window.engine().model().practiseCharacters(drill);
        window.BuildPools();
    };
    SettingsStore& store = window.settingsStore();
    hooks.openAtRunEndChanged = [&store](bool on) { store.settings().CopyCheckOpenAtRunEnd = on; };

    // A window of its own beside the main window, not a child: it stays open while the learner practises.
    auto copyCheck = std::make_unique<TfrmCopyCheck>(window.engine(), window.texts(), history, std::move(hooks));
    copyCheck->setOpensAtRunEnd(store.settings().CopyCheckOpenAtRunEnd);
    window.language().subscribe(copyCheck.get());
    window.language().applyTo(copyCheck.get());
    TfrmCopyCheck* shown = copyCheck.get();
    window.showCopyCheck = [shown] { shown->open(); };
    // Runs kept when the program last ended are filed now, at the latest.
    if (history.hasKeptRuns())
        QTimer::singleShot(0, shown, &TfrmCopyCheck::fileKeptRuns);
    // Leaving tries once more; what is still kept stays in the file of kept runs for the next start.
    QObject::connect(&window, &TfrmCW::leaving, shown, [&history] {
        if (history.hasKeptRuns())
            (void)history.fileKeptRuns();
    });
    auto* shortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_K), &window);
    QObject::connect(shortcut, &QShortcut::activated, shown, &TfrmCopyCheck::open);
    QObject::connect(&window.language(), &LanguageService::languageApplied, shown, &TfrmCopyCheck::retranslate);
    QObject::connect(&window.engine(), &TrainerEngine::runRecorded, shown, [shown] {
        if (shown->opensAtRunEnd())
            shown->open();
    });
    for (auto signal :
         {&MainPage::lessonNumberChanged, &MainPage::lessonModeChosen, &MainPage::allCharactersChosenByLearner})
        QObject::connect(&mainPage, signal, shown, &TfrmCopyCheck::refreshAdvice);
    return copyCheck;
}

} // namespace piltrane
