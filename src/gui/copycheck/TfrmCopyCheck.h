#pragma once

#include "core/copycheck/CharacterStatistics.h"
#include "core/copycheck/CopyComparison.h"
#include "core/copycheck/RunRecord.h"
#include "core/session/SessionState.h"

#include <QByteArray>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QTableWidget;
class QLabel;

namespace Ui {
class TfrmCopyCheck;
}

namespace piltrane {

class HistoryStore;
enum class Filing;
class ProgressCharts;
class TextResources;
class TfrmCW;
class TrainerEngine;

/// What the copy-check window asks of the main window, so it reaches no other window's controls.
struct CopyCheckHooks
{
    /// The lesson being practised (`spnLekt`) and the lesson mode chosen now.
    std::function<int()> currentLesson;
    std::function<LessonMode()> currentLessonMode;
    /// Sets the lesson as the learner would.
    std::function<void(int lesson)> chooseLesson;
    /// Puts `text` (Windows-1252) into the character set texts as the learner would, so the next run drills it.
    std::function<void(const QByteArray& text)> practiseCharacters;
    /// The option "open by itself when a run ends" changed; the settings file keeps it.
    std::function<void(bool on)> openAtRunEndChanged;
};

/// The copy-check window: the learner types or pastes what they copied, during a run or after it, and compares
/// it with what the last run sent. The result marks every sent character, files the run in the history once
/// (the first comparison of a run counts; comparing it again after a correction only shows the new result),
/// and shows per-character figures of this run and of all runs, the two progress plots with the CSV export,
/// the advice to go on to the next lesson and "Practise weak characters". Non-modal; texts follow the main
/// window's language. UI thread only.
class TfrmCopyCheck : public QWidget
{
    Q_OBJECT

public:
    /// `engine`, `texts` and `history` must outlive the window; the history is opened at the first need.
    TfrmCopyCheck(TrainerEngine& engine, const TextResources& texts, HistoryStore& history, CopyCheckHooks hooks,
                  QWidget* parent = nullptr);
    ~TfrmCopyCheck() override;

    /// Tells the learner something (in the interface language). Unset: a message box.
    std::function<void(const QString& text)> showMessage;
    /// Asks for the CSV file's name, confirming before an existing file is replaced; empty when cancelled.
    /// Unset: the system's save dialog.
    std::function<QString(const QString& filter)> chooseCsvName;

    /// Shows the window in front with the copy field focused.
    void open();
    /// The option as the check box shows it.
    bool opensAtRunEnd() const;
    void setOpensAtRunEnd(bool on);

    /// Captions, hints, tab and table headers, the period list and what is shown, in the language in effect.
    void retranslate();
    /// Reads the plots of the chosen period from the history.
    void refreshPlots();
    /// Shows or hides the next-lesson advice from the history, the lesson and the session state.
    void refreshAdvice();

    ProgressCharts& charts() { return *m_charts; }

public slots:
    void btnCompareClick();
    void btnNextLessonClick();
    void btnWeakClick();
    /// The drilled characters by the names the interface language gives them, blank-separated.
    QString drilledNames() const;
    void btnExportCsvClick();
    /// Files the runs kept because the history could not take them, when it can now; says so.
    void fileKeptRuns();

protected:
    /// Shows the marks again in the colours for a new palette (light or dark).
    void changeEvent(QEvent* event) override;

private:
    void onRunRecorded();
    /// What the plots show may have changed: they are read again now when they show, else when they next do.
    void plotsChanged();
    bool plotsShown() const;
    void onSessionStateChanged(SessionState state);
    void ensureHistoryOpen();
    void tellNotices();
    /// Says where the run just compared went; a kept one is tried again from time to time.
    void showFiling(Filing filing);
    void showResult();
    /// The legend's marks in the colours for the result's background.
    void showLegend();
    void showFigures(QTableWidget* table, QLabel* confusions, const CharacterStatistics& figures);
    void setStatus(const QString& text);
    QString text(int number) const;
    /// A per-cent figure with one decimal, as the interface language writes it.
    QString percent(double value) const;
    void message(const QString& text);

    std::unique_ptr<Ui::TfrmCopyCheck> m_ui;
    TrainerEngine& m_engine;
    const TextResources& m_texts;
    HistoryStore& m_history;
    CopyCheckHooks m_hooks;
    ProgressCharts* m_charts = nullptr;
    bool m_historyOpened = false;
    /// Whether the window got its first size and place.
    bool m_placed = false;
    bool m_plotsStale = true;
    QTimer m_keptRetry;
    /// Where the last run handed to the history went (set in the constructor: the type is declared only).
    Filing m_lastFiling;
    /// Counts the runs that ended while the window existed (and one for a run before it); a run is filed once.
    int m_runNumber = 0;
    int m_filedRunNumber = 0;
    int m_comparedRunNumber = 0;
    /// The last comparison, kept to show it again in another language.
    std::optional<CharacterStatistics> m_thisRun;
    std::optional<CopyCheckResult> m_result;
    std::optional<double> m_accuracy;
    int m_counts[4] = {};
    std::optional<int> m_advisedLesson;
    /// The status line's text number and argument, to show it again in another language.
    int m_statusNumber = 0;
    QString m_statusArgument;
    /// The characters set 1 now drills, named again in another language.
    QByteArray m_drilledCharacters;
};

/// Creates the copy-check window of `window` with the history at `historyPath`, and wires it: btnCopyCheck and
/// Ctrl+K open it, it opens by itself at a run's end when the option is on (kept in the settings file), its
/// texts and hints follow the window's, its lesson advice follows the lesson controls. `window` must outlive it.
std::unique_ptr<TfrmCopyCheck> createCopyCheck(TfrmCW& window, HistoryStore& history);

} // namespace piltrane
