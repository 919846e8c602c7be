#pragma once

#include "core/keying/Clock.h"
#include "gui/mainwindow/LinesOutput.h"
#include "gui/mainwindow/WindowArea.h"

#include <QByteArray>
#include <QList>
#include <QStringList>

#include <functional>
#include <memory>
#include <utility>

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace piltrane {

class TextAdjuster;
class TextLoader;
class TextResources;
struct WordOrderChoice;

/// The editor page's widgets.
struct EditorPageWidgets
{
    QPlainTextEdit* memEdit;
    QPushButton* btnEdiLaden;
    QPushButton* btnEdiLoesch;
    QPushButton* btnEdiAnpass;
    QPushButton* btnEdiSpeich;
    QPushButton* btnEdiDruck;
    QPushButton* btnEdiAbbruch;
    QPushButton* btnEdiAudio;
    QPushButton* btnEdiGenerate;
    QRadioButton* rbtEdiNormal;
    QRadioButton* rbtEdiZufall;
    QCheckBox* ckbEdiFilter;
    QLabel* lblQRX;
    QLabel* lblZlZahl;
    QLabel* lblZlZl;
};

/// The editor page: the plain text that plain-text practice sends, with its load, adjust, save and print
/// buttons and the repeated plain-text choices of the main page.
///
/// Loading and adjusting are long: they run in steps, and about every `PumpInterval` of program time the rest
/// waits for one pass of the event loop (a zero timer), so the Stop button (and a run's ticks) are handled
/// meanwhile; Stop leaves the text as it was. Meanwhile the window is locked (busyChanged) and the page's own
/// buttons and text are too. UI thread only.
class EditorPage : public WindowArea, public LinesPage
{
    Q_OBJECT

public:
    /// How often a load or adjust lets events through, in program time.
    static constexpr Nanos PumpInterval = millis(20);

    /// Asks for the file to load; `filter` in QFileDialog's form. Returns the full name, empty when cancelled.
    using ChooseFile = std::function<QString(const QString& filter)>;

    EditorPage(const EditorPageWidgets& widgets, QObject* parent = nullptr);
    ~EditorPage() override;

    /// What the page needs of the window: the program's clock, the texts in the language in effect and the
    /// open dialog. All must outlive the page.
    void setServices(const Clock& clock, const TextResources& texts, ChooseFile chooseFile);
    /// Where the page's lines are saved and printed (it must outlive the page); `pageIndex` is the page's tab,
    /// whose name a printed job takes.
    void setLinesOutput(const LinesOutput& output, int pageIndex)
    {
        m_linesOutput = &output;
        m_pageIndex = pageIndex;
    }
    /// Shows the number of lines in the editor, in the language in effect.
    void showLineCount();
    /// Saves the editor's lines into a file the learner names (btnEdiSpeich).
    void saveLines() override;
    /// Prints the editor's lines (btnEdiDruck).
    void printLines() override;

    void applySessionState(const SessionView& view) override;

    /// The page is shown: it repeats the main page's plain-text choices and takes the focus.
    void enterPage(const WordOrderChoice& choice);
    /// The editor's lines as Windows-1252 bytes, split where the memo wraps them.
    QList<QByteArray> lines() const;
    /// The editor's lines as a file holds them.
    QStringList textLines() const;
    void focusEditor();
    /// Presses Stop if a load or adjust can be stopped; false if there is nothing to stop.
    bool clickStop();
    /// A load or adjust is going on.
    bool busy() const { return m_busy; }
    /// The editor holds text changed since it was last saved (typed, loaded, adjusted or generated).
    bool holdsUnsavedText() const;
    /// Replaces the editor's text with `lines`, as one step that Undo takes back.
    void replaceText(const QStringList& lines);
    /// Whether practice audio may be saved now (no run, no other export); the page adds that it needs text and
    /// no load or adjust.
    void setAudioAllowed(bool allowed);

    /// `EditorChanged`: the text changed since the word list was last built from it at a page switch.
    bool EditorChanged() const { return m_editorChanged; }
    /// Whether the text changed; the change counts as taken into the word list from now on.
    bool takeEditorChanged() { return std::exchange(m_editorChanged, false); }
    /// `WordListStale`: something the word list depends on changed; Start rebuilds it before a plain-text run.
    bool WordListStale() const { return m_wordListStale; }
    /// Whether the word list is stale; it counts as rebuilt from now on.
    bool takeWordListStale() { return std::exchange(m_wordListStale, false); }

public slots:
    /// Another area changed something the word list depends on.
    void markWordListStale() { m_wordListStale = true; }

signals:
    /// The text changed (by the learner, a load, an adjust or Clear).
    void textChanged();
    /// Before a load or adjust: a run, if any, is to end, and `work` (the load or adjust) to run once it has.
    void runAbortWanted(const std::function<void()>& work);
    /// A load or adjust begins (true) or ends (false): the window locks or unlocks its controls.
    void busyChanged(bool busy);
    /// A file was chosen to load: it becomes the file of File mode.
    void fileChosen(const QString& fullName);
    /// Something went wrong; `text` is in the interface language.
    void messageWanted(const QString& text);
    /// The learner chose words in order or at random, or ticked or cleared the filter, on this page.
    void inOrderChosen();
    void atRandomChosen();
    void filterChosen(bool filter);
    void audioClicked();
    /// Generate was pressed and no run is keying any more: the window asks what to generate.
    void generateWanted();

public slots:
    void btnEdiLadenClick();
    void btnEdiLoeschClick();
    void btnEdiAnpassClick();
    void btnEdiAbbruchClick();
    void btnEdiGenerateClick();
    void memEditChange();

private:
    /// Asks for a file and loads it: the load button's work once no run is keying.
    void loadChosenFile();
    /// The adjust button's work once no run is keying.
    void adjustText();
    void EditorBusy(bool begin);
    /// The step a load or adjust takes next.
    enum class WorkStep
    {
        None,
        Read,   ///< a load reads lines
        Adjust, ///< an adjust adjusts lines
        Append, ///< the lines read or adjusted go into the memo
    };
    /// Begins the work at `first` after one pass of the event loop, so the page shows that it is busy.
    void runSteps(WorkStep first);
    /// Takes the next step; false when the work has ended.
    bool step();
    /// Runs steps until the work ends or PumpInterval has passed, then waits for a zero timer.
    void continueSteps();
    /// True when Stop was pressed (the request is then taken).
    bool takeStop();
    bool readStep();
    bool adjustStep();
    /// Appending the lines read or adjusted to the memo, a piece a step. When `stoppable`, Stop takes back what
    /// was appended.
    void beginAppend(bool stoppable);
    bool appendStep();
    void appendDone(bool appended);
    void enableTextButtons();
    /// Shows `count` in the line count, every digit of it, with "line" or "lines" beside it.
    void showCount(qsizetype count);

    EditorPageWidgets m_w;
    const Clock* m_clock = nullptr;
    const TextResources* m_texts = nullptr;
    const LinesOutput* m_linesOutput = nullptr;
    int m_pageIndex = 0;
    ChooseFile m_chooseFile;
    bool CancelRequested = false;
    bool m_busy = false;
    bool m_audioAllowed = true;
    bool m_editorChanged = false;
    bool m_wordListStale = false;
    /// No change of the text since it was saved (or since the start, with nothing in it).
    bool m_textSaved = true;
    Nanos m_lastPump{0};
    WorkStep m_step = WorkStep::None;
    /// The count the line count shows when events are served.
    qsizetype m_stepCount = 0;
    std::unique_ptr<TextLoader> m_loader;
    QString m_loadedName;
    std::unique_ptr<TextAdjuster> m_adjuster;
    /// The lines read or adjusted, appended from m_appendFrom on.
    QStringList m_stepLines;
    qsizetype m_appendFrom = 0;
    int m_appendOldEnd = 0;
    bool m_appendLineOpen = false;
    bool m_appendStoppable = false;
};

/// The lines of a memo as Windows-1252 bytes: its text lines, each split further where the memo wraps it.
QList<QByteArray> memoLines(QPlainTextEdit* memo);

} // namespace piltrane
