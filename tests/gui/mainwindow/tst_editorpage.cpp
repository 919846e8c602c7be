/*
 * Exercises the editor page of the main window: typing, loading files, adjusting, clearing,
 * saving, printing, stopping long work, the practice controls mirrored with the main page, and the
 * line count label. init opens a window whose file, message and print hooks are lambdas that
 * record filters, messages and printed lines and return the names the test has set, then switches
 * to the editor tab. Load and adjust finish in steps after their click returns, so click waits
 * until the memo is writable again. tickWhileBusy advances the test clock pass by pass to watch or
 * stop that work midway. Tests that act during a run set the sequencer's afterTick hook and post
 * the action to the window's event loop.
 */
#include "gui/mainwindow/EditorPage.h"

#include "core/keying/KeyingSequencer.h"
#include "core/session/SentTextAccounting.h"
#include "gui/mainwindow/EditorTexts.h"
#include "gui/mainwindow/TfrmCW.h"
#include "gui/mainwindow/TextPrinter.h"
#include "support/EngineWaits.h"
#include "support/FileSizeLimit.h"
#include "support/MainWindowTest.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <optional>

using namespace piltrane;

namespace {

// The interface language, chosen by switchLanguage through the preferences page.
enum class Tongue
{
    German,
    English
};

// Which long task stopLeavesTextAsItWas starts and then stops.
enum class LongWork
{
    Load,
    Adjust
};

} // namespace

// Registered with Qt's meta-type system so both enums can be columns of data rows.
Q_DECLARE_METATYPE(Tongue)
Q_DECLARE_METATYPE(LongWork)

/// The editor page as the learner uses it: typing, loading, adjusting, clearing, saving and printing, with the
/// file and print dialogs replaced by stubs that record what they were asked.
class TestEditorPage : public test::MainWindowTest
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void load_data();
    void load();
    void loadTwiceAppendsTwice();
    void loadOfMissingFileOnlyTakesName();
    void loadRefused_data();
    void loadRefused();
    void loadCancelledDialogChangesNothing();
    void stopLeavesTextAsItWas_data();
    void stopLeavesTextAsItWas();
    void adjust();
    void clearEmptiesText();
    void typingFollowsButtonRule_data();
    void typingFollowsButtonRule();
    void typingDuringPlainTextRunAbortsIt();
    void loadDuringRunAbortsItFirst();
    void mirrorsToMainPage_data();
    void mirrorsToMainPage();
    void mirrorsFromMainPage();
    void saveWritesLinesAndReadsBackEqual();
    void saveFailureIsReported();
    void saveCancelledWritesNothing();
    void dialogFiltersFollowLanguage_data();
    void dialogFiltersFollowLanguage();
    void printHandsOverLinesAndPageName();
    void printIntoFile_data();
    void printIntoFile();
    void lineCountShowsEveryDigit_data();
    void lineCountShowsEveryDigit();
    void lineCountSaysLineOrLines_data();
    void lineCountSaysLineOrLines();

private:
    QString writeFile(const QString& name, const QByteArray& bytes);
    void click(const QString& name);
    void switchLanguage(Tongue tongue);
    /// Types `text` into the editor as if the window had been given it, the way a paste would.
    void setEditorText(const QString& text);
    QPlainTextEdit* memo() const { return control<QPlainTextEdit>(QStringLiteral("memEdit")); }
    QString lineCountShown() const { return control<QLabel>(QStringLiteral("lblZlZahl"))->text(); }
    /// Until stopped: at every pass of the event loop, moves program time on by the pump interval and calls
    /// `atPass` with the pass number, from 1.
    void tickWhileBusy(std::function<void(int pass)> atPass);

    // Fresh per test, checked valid in init and deleted in cleanup.
    std::unique_ptr<QTemporaryDir> m_dir;
    // Returned by both open hooks; an empty name is what a cancelled dialog returns.
    QString m_fileToOpen;
    // Every filter the editor open hook was asked with, one per time the dialog would have been
    // shown.
    QStringList m_openFilters;
    QString m_saveName;
    // Every filter the save hook was asked with, in the same way.
    QStringList m_saveFilters;
    // Every text passed to showMessage, in order.
    QStringList m_messages;
    QList<QPair<QStringList, QString>> m_printed;
    // While true, tickWhileBusy keeps posting passes; a test sets it false to stop them, and
    // cleanup does so before closing, so a pass still pending does nothing.
    bool m_ticking = false;
};

void TestEditorPage::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_fileToOpen.clear();
    m_openFilters.clear();
    m_saveName.clear();
    m_saveFilters.clear();
    m_messages.clear();
    m_printed.clear();
    m_ticking = false;
    openWindow([this](TfrmCW& window) {
        // Records the filter and returns whatever m_fileToOpen holds at that moment, so a test can
        // change the answer between clicks.
        window.chooseEditorFile = [this](const QString& filter) {
            m_openFilters.append(filter);
            return m_fileToOpen;
        };
        // The direct-file hook returns the same name without recording anything.
        window.chooseDirectFile = [this](const QString&) { return m_fileToOpen; };
        window.chooseSaveName = [this](const QString& filter) {
            m_saveFilters.append(filter);
            return m_saveName;
        };
        window.showMessage = [this](const QString& text) { m_messages.append(text); };
        window.printLines = [this](const QStringList& lines, const QString& title) {
            m_printed.append({lines, title});
        };
    });
    // Every test starts on the editor page.
    clickTab(EditorPageIndex);
}

void TestEditorPage::cleanup()
{
    m_ticking = false;
    closeWindow();
    m_dir.reset();
}

QString TestEditorPage::writeFile(const QString& name, const QByteArray& bytes)
{
    const QString path = m_dir->filePath(name);
    QFile file(path);
    // qFatal ends the whole test program, since QVERIFY cannot return from a function that returns
    // a path.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

void TestEditorPage::click(const QString& name)
{
    auto* button = control<QAbstractButton>(name);
    QVERIFY2(button->isVisible() && button->isEnabled(), qPrintable(name));
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(7, button->height() / 2));
    // A load or adjust runs in steps after the click has returned: the memo is writable again when it has ended.
    QVERIFY(test::waitUntil([this] { return !memo()->isReadOnly(); }));
}

void TestEditorPage::switchLanguage(Tongue tongue)
{
    // The tab shown now, returned to once the language is switched.
    const int page = control<QTabBar>(QStringLiteral("tabTabSet"))->currentIndex();
    clickTab(PreferencesPageIndex);
    click(tongue == Tongue::German ? QStringLiteral("rbtDeutsch") : QStringLiteral("rbtEnglisch"));
    clickTab(page);
}

void TestEditorPage::setEditorText(const QString& text)
{
    memo()->setFocus();
    // Selecting everything first makes the insert replace the old text, so an empty text leaves an
    // empty memo.
    memo()->selectAll();
    memo()->insertPlainText(text);
}

void TestEditorPage::tickWhileBusy(std::function<void(int pass)> atPass)
{
    m_ticking = true;
    // The pass count and the callback live in shared pointers: each posted copy of the callback
    // shares the same count and holds a pointer to itself, so the chain keeps going after
    // tickWhileBusy has returned.
    auto pass = std::make_shared<int>(0);
    auto tick = std::make_shared<std::function<void()>>();
    *tick = [this, pass, tick, atPass = std::move(atPass)] {
        // Checked at the start of each pass, so setting m_ticking false stops the chain at the
        // next pass.
        if (!m_ticking)
            return;
        // Program time moves one interval before atPass looks at the page, so each pass sees the
        // work one interval further on.
        m_clock->advanceBy(EditorPage::PumpInterval);
        atPass(++*pass);
        // Posts itself again with zero delay, so the next pass comes on the next run of the event
        // loop.
        QTimer::singleShot(0, m_window.get(), *tick);
    };
    // The first pass is posted, not called, so it runs only once the event loop runs, for example
    // during the click that starts the work.
    QTimer::singleShot(0, m_window.get(), *tick);
}

// ---- load -------------------------------------------------------------------------------------------------------

void TestEditorPage::load_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("after");

    // Each row gives the editor text before, the file's bytes and the text expected after loading;
    // CR LF, a lone CR and a lone LF all become one line break, and a final break adds no empty
    // line.
    QTest::newRow("CR LF") << "" << QByteArray("one\r\ntwo\r\n") << "one\ntwo";
    QTest::newRow("CR") << "" << QByteArray("one\rtwo\r") << "one\ntwo";
    QTest::newRow("LF") << "" << QByteArray("one\ntwo") << "one\ntwo";
    QTest::newRow("empty line kept") << "" << QByteArray("one\r\n\r\ntwo\r\n") << "one\n\ntwo";
    // Byte 26 ends the text, so "three" after it is not loaded.
    QTest::newRow("code 26 ends the text") << "" << QByteArray("one\r\ntwo\x1Athree\r\n") << "one\ntwo";
    QTest::newRow("UTF-8 with umlauts") << "" << QStringLiteral("Grüße\r\nÄrger").toUtf8()
                                        << QStringLiteral("Grüße\nÄrger");
    // The same words as UTF-8 and as Windows-1252 bytes load to the same text.
    QTest::newRow("Windows-1252") << ""
                                  << QByteArray("Gr\xFC\xDF"
                                                "e\r\n\xC4rger")
                                  << QStringLiteral("Grüße\nÄrger");
    QTest::newRow("empty file") << "" << QByteArray() << "";
    // The explicit length 8 keeps the bytes after the zero byte; the expected text has no
    // character for the zero byte and shows 0xFF as U+00FF.
    QTest::newRow("binary") << ""
                            << QByteArray("\x01\x00"
                                          "ab\xFF\r\n\x02",
                                          8)
                            << QStringLiteral("\u0001ab\u00FF\n\u0002");
    // Loaded text goes onto a new line after existing text, and an existing final line break is
    // not doubled.
    QTest::newRow("appended after the text") << "first line" << QByteArray("one\r\ntwo") << "first line\none\ntwo";
    QTest::newRow("appended after a final line break") << "first line\n"
                                                       << QByteArray("one\r\ntwo") << "first line\none\ntwo";
    // An empty file leaves the existing text as it is.
    QTest::newRow("empty file keeps the text") << "first line" << QByteArray() << "first line";
}

void TestEditorPage::load()
{
    QFETCH(QString, before);
    QFETCH(QByteArray, file);
    QFETCH(QString, after);

    setEditorText(before);
    m_fileToOpen = writeFile(QStringLiteral("text.txt"), file);
    // Clears the changed flag left by setEditorText, so the flag checked below reflects only the
    // load.
    m_window->editorPage().takeEditorChanged();
    click(QStringLiteral("btnEdiLaden"));

    QCOMPARE(memo()->toPlainText(), after);
    // The lines expected are 0 for an empty text, otherwise line breaks plus one; "one\ntwo" gives
    // 2.
    const int lines = after.isEmpty() ? 0 : int(after.count(QLatin1Char('\n'))) + 1;
    QCOMPARE(lineCountShown(), QString::number(lines));
    // The loaded file's path becomes the direct file name, and its bare name shows in
    // pnlDateiName.
    QCOMPARE(m_window->DirectFileName(), m_fileToOpen);
    QCOMPARE(control<QLabel>(QStringLiteral("pnlDateiName"))->text(), QStringLiteral("text.txt"));
    QCOMPARE(m_window->editorPage().EditorChanged(), after != before);
    // Clear, adjust, save and print work only when the editor holds at least one line; load works
    // always.
    for (const QString name : {"btnEdiLoesch", "btnEdiAnpass", "btnEdiSpeich", "btnEdiDruck"})
        QVERIFY2(control(name)->isEnabled() == (lines > 0), qPrintable(name));
    QVERIFY(control(QStringLiteral("btnEdiLaden"))->isEnabled());
    QVERIFY(!control(QStringLiteral("btnEdiAbbruch"))->isEnabled());
    // Once the load has ended, the busy label is hidden again and the rest of the window is
    // unlocked.
    QVERIFY(control(QStringLiteral("lblQRX"))->isHidden());
    QVERIFY(!memo()->isReadOnly());
    QVERIFY(control(QStringLiteral("tabTabSet"))->isEnabled());
    QVERIFY(control(QStringLiteral("btnStart"))->isEnabled());
    QVERIFY(m_messages.isEmpty());
}

void TestEditorPage::loadTwiceAppendsTwice()
{
    m_fileToOpen = writeFile(QStringLiteral("twice.txt"), "alpha\r\nbeta\r\n");
    click(QStringLiteral("btnEdiLaden"));
    click(QStringLiteral("btnEdiLaden"));
    // A second load of the same file appends again rather than replacing.
    QCOMPARE(memo()->toPlainText(), QStringLiteral("alpha\nbeta\nalpha\nbeta"));
    QCOMPARE(lineCountShown(), QStringLiteral("4"));
}

void TestEditorPage::loadOfMissingFileOnlyTakesName()
{
    setEditorText(QStringLiteral("kept"));
    m_fileToOpen = m_dir->filePath(QStringLiteral("gone.txt"));
    click(QStringLiteral("btnEdiLaden"));
    QCOMPARE(memo()->toPlainText(), QStringLiteral("kept"));
    // Even a missing file's name is taken over, while the text stays.
    QCOMPARE(m_window->DirectFileName(), m_fileToOpen);
    QCOMPARE(control<QLabel>(QStringLiteral("pnlDateiName"))->text(), QStringLiteral("gone.txt"));
    // Nothing happens without a word: the learner hears that the file is not there.
    QCOMPARE(m_messages, QStringList{QStringLiteral("The file \"%1\" does not exist (any more). Nothing was loaded.")
                                         .arg(QDir::toNativeSeparators(m_fileToOpen))});
}

void TestEditorPage::loadRefused_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("message");
    // Each row names the kind of file to refuse and the LoadText message id expected for it.
    QTest::newRow("above 64 MB") << "huge" << LoadTooLargeText;
    QTest::newRow("a folder") << "folder" << LoadNotAFileText;
    QTest::newRow("more lines than the editor takes") << "lines" << LoadTooManyLinesText;
}

void TestEditorPage::loadRefused()
{
    QFETCH(QString, kind);
    QFETCH(int, message);

    if (kind == QLatin1String("huge")) {
        // A sparse file: its size counts, not its content.
        m_fileToOpen = writeFile(QStringLiteral("huge.txt"), "start\r\n");
        QFile file(m_fileToOpen);
        // Resized to one byte over 64 MiB.
        QVERIFY(file.resize(64LL * 1024 * 1024 + 1));
    } else if (kind == QLatin1String("lines")) {
        // 2,000,001 line breaks, more lines than the editor takes.
        m_fileToOpen = writeFile(QStringLiteral("lines.txt"), QByteArray(2'000'001, '\n'));
    } else {
        m_fileToOpen = m_dir->filePath(QStringLiteral("folder"));
        // A folder at the chosen path.
        QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("folder")));
    }
    setEditorText(QStringLiteral("kept"));
    click(QStringLiteral("btnEdiLaden"));

    QCOMPARE(memo()->toPlainText(), QStringLiteral("kept"));
    // The message is the LoadText template with the native path filled in for %1; the next check
    // confirms the path really appears in it.
    QCOMPARE(m_messages, QStringList{m_window->texts().LoadText(message).arg(QDir::toNativeSeparators(m_fileToOpen))});
    QVERIFY(m_messages.first().contains(QDir::toNativeSeparators(m_fileToOpen)));
    QVERIFY(control(QStringLiteral("lblQRX"))->isHidden());
    QVERIFY(control(QStringLiteral("btnStart"))->isEnabled());
}

void TestEditorPage::loadCancelledDialogChangesNothing()
{
    setEditorText(QStringLiteral("kept"));
    const QString before = m_window->DirectFileName();
    // Empty: the open dialog was cancelled.
    m_fileToOpen.clear();
    click(QStringLiteral("btnEdiLaden"));
    QCOMPARE(memo()->toPlainText(), QStringLiteral("kept"));
    QCOMPARE(m_window->DirectFileName(), before);
    // The dialog was still asked once, and focus goes back to the memo.
    QCOMPARE(m_openFilters.size(), 1);
    QCOMPARE(QApplication::focusWidget(), memo());
}

// ---- cancel -----------------------------------------------------------------------------------------------------

void TestEditorPage::stopLeavesTextAsItWas_data()
{
    QTest::addColumn<LongWork>("work");
    QTest::addColumn<bool>("byEscape");
    QTest::addColumn<bool>("whileAppending");
    QTest::newRow("load") << LongWork::Load << false << false;
    QTest::newRow("adjust") << LongWork::Adjust << false << false;
    QTest::newRow("load, Esc") << LongWork::Load << true << false;
    QTest::newRow("load, while the lines go into the editor") << LongWork::Load << false << true;
}

void TestEditorPage::stopLeavesTextAsItWas()
{
    QFETCH(LongWork, work);
    QFETCH(bool, byEscape);
    QFETCH(bool, whileAppending);

    if (byEscape) {
        // Esc needs the window active for the key click to reach the memo.
        m_window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    }
    QStringList lines;
    // 5000 lines for the row that stops while lines go into the editor, 3000 otherwise.
    const int lineCount = whileAppending ? 5000 : 3000;
    for (int i = 0; i < lineCount; ++i)
        lines.append(QStringLiteral("Line (%1) - to be adjusted!").arg(i));
    // For adjust the long text is already in the editor; for load the editor holds a short text
    // the file would be appended to. Stopping must leave either one as it was.
    const QString before = work == LongWork::Adjust ? lines.join(QLatin1Char('\n')) : QStringLiteral("kept text");
    setEditorText(before);
    // The file holds the same lines with CR LF breaks, as UTF-8.
    m_fileToOpen = writeFile(QStringLiteral("long.txt"), lines.join(QStringLiteral("\r\n")).toUtf8());

    QList<int> counts;
    bool lockedMeanwhile = true;
    // Each pass records the shown line count and whether the page has stayed locked so far: busy
    // label shown, stop enabled, start, exit, tabs and load disabled, memo read-only.
    tickWhileBusy([&](int pass) {
        counts.append(lineCountShown().toInt());
        lockedMeanwhile = lockedMeanwhile && control(QStringLiteral("lblQRX"))->isVisible() &&
                          control(QStringLiteral("btnEdiAbbruch"))->isEnabled() &&
                          !control(QStringLiteral("btnStart"))->isEnabled() &&
                          !control(QStringLiteral("btnExit"))->isEnabled() &&
                          !control(QStringLiteral("tabTabSet"))->isEnabled() &&
                          !control(QStringLiteral("btnEdiLaden"))->isEnabled() && memo()->isReadOnly();
        // The row that stops while appending stops as soon as the memo holds more than one block,
        // once lines have gone into the editor; the others stop on pass 6.
        if (whileAppending ? memo()->document()->blockCount() > 1 : pass == 6) {
            if (byEscape)
                QTest::keyClick(memo(), Qt::Key_Escape);
            else
                click(QStringLiteral("btnEdiAbbruch"));
            // No more passes after stopping.
            m_ticking = false;
        }
    });
    click(work == LongWork::Load ? QStringLiteral("btnEdiLaden") : QStringLiteral("btnEdiAnpass"));

    // The ticker stopped itself, so stop was pressed before the work could finish.
    QVERIFY(!m_ticking);
    QVERIFY(lockedMeanwhile);
    QCOMPARE(memo()->toPlainText(), before);
    // The count moved on between the passes: lines read so far, or lines still to adjust.
    if (!whileAppending)
        QCOMPARE(counts.size(), 6);
    // The first pass comes as the work begins, before any count is shown.
    for (qsizetype i = 2; i < counts.size(); ++i) {
        // From pass 2 on, each count is compared with the one before. Load counts never fall and
        // are multiples of 10; adjust counts never rise, and 3000 minus each is a multiple of 50,
        // for example 3000, 2950, 2900.
        const QByteArray seen = QByteArray::number(counts[i - 1]) + " then " + QByteArray::number(counts[i]);
        if (work == LongWork::Load)
            QVERIFY2(counts[i] >= counts[i - 1] && counts[i] % 10 == 0, seen);
        else
            QVERIFY2(counts[i] <= counts[i - 1] && (3000 - counts[i]) % 50 == 0, seen);
    }
    // Some progress was seen before stopping.
    QVERIFY(work == LongWork::Load ? counts.last() > 0 : counts.last() < 3000);
    // The shown count goes back to that of the restored text: 1 for "kept text", 3000 for the
    // adjust text.
    QCOMPARE(lineCountShown(), QString::number(before.count(QLatin1Char('\n')) + 1));
    QVERIFY(control(QStringLiteral("lblQRX"))->isHidden());
    QVERIFY(!control(QStringLiteral("btnEdiAbbruch"))->isEnabled());
    for (const QString name : {"btnStart", "btnExit", "tabTabSet", "btnEdiLaden", "btnEdiAnpass", "rbtEdiNormal"})
        QVERIFY2(control(name)->isEnabled(), qPrintable(name));
    // btnFertig stays disabled after stopping.
    QVERIFY(!control(QStringLiteral("btnFertig"))->isEnabled());
    QVERIFY(!memo()->isReadOnly());

    // Stop acts once: the next load goes through.
    if (work == LongWork::Load) {
        // The following load appends the whole file after "kept text" on a new line.
        click(QStringLiteral("btnEdiLaden"));
        QCOMPARE(memo()->toPlainText(), before + QLatin1Char('\n') + lines.join(QLatin1Char('\n')));
    }
}

// ---- adjust, clear, typing --------------------------------------------------------------------------------------

void TestEditorPage::adjust()
{
    // The cases as this test expects them: "a-b" becomes "a = b", "x!y" becomes "x. y", "Waaaay"
    // becomes "Waay" and "--" becomes "  =  = ". The umlaut line and the empty line are dropped,
    // leaving four lines.
    setEditorText(QStringLiteral("a-b\nx!y\näöü\n\nWaaaay ahead\nfirst -- second"));
    click(QStringLiteral("btnEdiAnpass"));
    QCOMPARE(memo()->toPlainText(), QStringLiteral("a = b\nx. y\nWaay ahead\nfirst  =  =  second"));
    QCOMPARE(lineCountShown(), QStringLiteral("4"));
    // Adjusting marks the editor changed.
    QVERIFY(m_window->editorPage().EditorChanged());
    QVERIFY(control(QStringLiteral("lblQRX"))->isHidden());
    QVERIFY(control(QStringLiteral("btnEdiAnpass"))->isEnabled());

    // A text of nothing but characters that go leaves an empty editor.
    setEditorText(QStringLiteral("äöü\n()"));
    click(QStringLiteral("btnEdiAnpass"));
    QCOMPARE(memo()->toPlainText(), QString());
    QCOMPARE(lineCountShown(), QStringLiteral("0"));
    // With nothing left, adjust is disabled again.
    QVERIFY(!control(QStringLiteral("btnEdiAnpass"))->isEnabled());
}

void TestEditorPage::clearEmptiesText()
{
    setEditorText(QStringLiteral("one\ntwo"));
    // Resets the changed flag, so the check below shows that clearing set it.
    m_window->editorPage().takeEditorChanged();
    click(QStringLiteral("btnEdiLoesch"));
    QCOMPARE(memo()->toPlainText(), QString());
    QCOMPARE(lineCountShown(), QStringLiteral("0"));
    QVERIFY(m_window->editorPage().EditorChanged());
    for (const QString name : {"btnEdiLoesch", "btnEdiAnpass", "btnEdiSpeich", "btnEdiDruck"})
        QVERIFY2(!control(name)->isEnabled(), qPrintable(name));
    // Focus returns to the memo after clearing.
    QCOMPARE(QApplication::focusWidget(), memo());
}

void TestEditorPage::typingFollowsButtonRule_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("lines");
    // Each row gives what is typed and the line count expected: a lone break counts as one line,
    // and a trailing break after text adds none, so "a\nb\n" shows 2.
    QTest::newRow("one character") << "a" << 1;
    QTest::newRow("a line break only") << "\n" << 1;
    QTest::newRow("two lines") << "a\nb" << 2;
    QTest::newRow("two lines and a break") << "a\nb\n" << 2;
}

void TestEditorPage::typingFollowsButtonRule()
{
    QFETCH(QString, typed);
    QFETCH(int, lines);

    memo()->setFocus();
    // A line break is typed as the Return key, every other character as a key click.
    for (const QChar c : typed) {
        if (c == QLatin1Char('\n'))
            QTest::keyClick(memo(), Qt::Key_Return);
        else
            QTest::keyClicks(memo(), QString(c));
    }
    QCOMPARE(lineCountShown(), QString::number(lines));
    for (const QString name : {"btnEdiLoesch", "btnEdiAnpass", "btnEdiSpeich", "btnEdiDruck"})
        QVERIFY2(control(name)->isEnabled(), qPrintable(name));
    QVERIFY(m_window->editorPage().EditorChanged());

    // Deleting everything again disables them.
    memo()->selectAll();
    // Deletes the whole text through the selection.
    QTest::keyClick(memo(), Qt::Key_Delete);
    QCOMPARE(lineCountShown(), QStringLiteral("0"));
    for (const QString name : {"btnEdiLoesch", "btnEdiAnpass", "btnEdiSpeich", "btnEdiDruck"})
        QVERIFY2(!control(name)->isEnabled(), qPrintable(name));
}

void TestEditorPage::typingDuringPlainTextRunAbortsIt()
{
    QStringList words;
    // Forty words, far more text than the run gets through before the typing aborts it.
    for (int i = 0; i < 40; ++i)
        words.append(QStringLiteral("word%1").arg(i));
    setEditorText(words.join(QLatin1Char(' ')));
    QSignalSpy finished(m_engine.get(), &TrainerEngine::runFinished);
    bool typed = false;
    // After three characters are counted, one letter is typed into the memo through a posted
    // callback; typed makes sure this happens once.
    m_engine->sequencer().afterTick = [&] {
        if (typed || m_engine->accounting().CharCount() < 3)
            return;
        typed = true;
        QTimer::singleShot(0, m_window.get(), [&] {
            // The run must still be going when the letter arrives.
            QCOMPARE(m_engine->sessionState(), SessionState::Running);
            QTest::keyClicks(memo(), QStringLiteral("x"));
        });
    };
    click(QStringLiteral("btnStart"));
    QVERIFY(test::waitUntilIdle(*m_engine));
    QCOMPARE(m_engine->sessionState(), SessionState::Idle);
    // The hook is cleared here since it captures this test's locals.
    m_engine->sequencer().afterTick = nullptr;

    QVERIFY(typed);
    // A run started from the editor text practises plain text.
    QCOMPARE(m_engine->practiceMode(), PracticeMode::PlainText);
    // Aborted: no normal end; far fewer characters than the text holds.
    QCOMPARE(finished.count(), 0);
    // Well below the number of characters in the forty words.
    QVERIFY(m_engine->accounting().CharCount() < 20);
    QVERIFY(control(QStringLiteral("btnStart"))->isEnabled());
    QVERIFY(!control(QStringLiteral("btnFertig"))->isEnabled());
}

void TestEditorPage::loadDuringRunAbortsItFirst()
{
    QStringList words;
    for (int i = 0; i < 40; ++i)
        words.append(QStringLiteral("word%1").arg(i));
    setEditorText(words.join(QLatin1Char(' ')));
    m_fileToOpen = writeFile(QStringLiteral("more.txt"), "more words\r\n");
    QSignalSpy finished(m_engine.get(), &TrainerEngine::runFinished);
    bool loaded = false;
    bool keyingDuringDialog = true;
    bool asked = false;
    // This test's own open hook records whether a character was still being keyed when the dialog
    // is asked, and marks that it was asked.
    m_window->chooseEditorFile = [&](const QString&) {
        // The run has been aborted and the character being keyed is complete.
        keyingDuringDialog = !m_engine->sequencer().CharFinished();
        asked = true;
        return m_fileToOpen;
    };
    // The same once-only trigger as above, after three characters.
    m_engine->sequencer().afterTick = [&] {
        if (loaded || m_engine->accounting().CharCount() < 3)
            return;
        loaded = true;
        // The load button is on the page the run started from; the learner presses it while the run goes on.
        QTimer::singleShot(0, m_window.get(), [&] { control<QPushButton>(QStringLiteral("btnEdiLaden"))->click(); });
    };
    click(QStringLiteral("btnStart"));
    QVERIFY(test::waitUntilIdle(*m_engine));
    QCOMPARE(m_engine->sessionState(), SessionState::Idle);
    m_engine->sequencer().afterTick = nullptr;
    // The load begins once the run has ended, and goes on in steps.
    QVERIFY(test::waitUntil([&] { return asked && !memo()->isReadOnly(); }));

    QVERIFY(loaded);
    // The character had been finished before the dialog appeared.
    QVERIFY(!keyingDuringDialog);
    // No normal end of the run.
    QCOMPARE(finished.count(), 0);
    // The file's line went after the text, on a new line.
    QVERIFY(memo()->toPlainText().endsWith(QStringLiteral("\nmore words")));
    QVERIFY(control(QStringLiteral("btnStart"))->isEnabled());
    QVERIFY(control(QStringLiteral("btnExit"))->isEnabled());
    QVERIFY(!control(QStringLiteral("btnFertig"))->isEnabled());
    QVERIFY(control(QStringLiteral("tabTabSet"))->isEnabled());
}

// ---- mirrors ----------------------------------------------------------------------------------------------------

void TestEditorPage::mirrorsToMainPage_data()
{
    QTest::addColumn<bool>("filterBefore");
    QTest::newRow("filter ticked") << true;
    QTest::newRow("filter cleared") << false;
}

void TestEditorPage::mirrorsToMainPage()
{
    QFETCH(bool, filterBefore);

    auto* filter = control<QCheckBox>(QStringLiteral("ckbFilter"));
    // Brings the main page filter into the row's starting state by clicking the editor's filter
    // box, which must carry the change over.
    if (filter->isChecked() != filterBefore) {
        click(QStringLiteral("ckbEdiFilter"));
        QCOMPARE(filter->isChecked(), filterBefore);
    }
    // The editor's random-text button selects rbtZufallsKlartext on the main page and leaves the
    // filter alone.
    click(QStringLiteral("rbtEdiZufall"));
    QVERIFY(control<QRadioButton>(QStringLiteral("rbtZufallsKlartext"))->isChecked());
    QVERIFY(!control<QRadioButton>(QStringLiteral("rbtNormal"))->isChecked());
    QCOMPARE(filter->isChecked(), filterBefore);

    // Toggling the editor filter toggles the main page filter without changing the chosen mode.
    click(QStringLiteral("ckbEdiFilter"));
    QCOMPARE(filter->isChecked(), !filterBefore);
    QVERIFY(control<QRadioButton>(QStringLiteral("rbtZufallsKlartext"))->isChecked());
    // The filter's change rebuilt the word list at once.
    QVERIFY(m_window->editorPage().WordListStale());

    // rbtEdiNormal mirrors to rbtNormal, and the filter keeps its state.
    click(QStringLiteral("rbtEdiNormal"));
    QVERIFY(control<QRadioButton>(QStringLiteral("rbtNormal"))->isChecked());
    QCOMPARE(filter->isChecked(), !filterBefore);
}

void TestEditorPage::mirrorsFromMainPage()
{
    // The main page filter's state before the test toggles it from the main page.
    const bool filter = control<QCheckBox>(QStringLiteral("ckbFilter"))->isChecked();
    clickTab(MainPageIndex);
    click(QStringLiteral("rbtZufallsKlartext"));
    click(QStringLiteral("ckbFilter"));
    clickTab(EditorPageIndex);
    // The main page's choices show on the editor page when it is entered again.
    QVERIFY(control<QRadioButton>(QStringLiteral("rbtEdiZufall"))->isChecked());
    QVERIFY(!control<QRadioButton>(QStringLiteral("rbtEdiNormal"))->isChecked());
    QCOMPARE(control<QCheckBox>(QStringLiteral("ckbEdiFilter"))->isChecked(), !filter);
    // Entering the editor page puts focus in the memo.
    QCOMPARE(QApplication::focusWidget(), memo());

    clickTab(MainPageIndex);
    click(QStringLiteral("rbtNormal"));
    click(QStringLiteral("ckbFilter"));
    clickTab(EditorPageIndex);
    // Switching back and toggling again restores both.
    QVERIFY(control<QRadioButton>(QStringLiteral("rbtEdiNormal"))->isChecked());
    QCOMPARE(control<QCheckBox>(QStringLiteral("ckbEdiFilter"))->isChecked(), filter);
}

// ---- save and print ---------------------------------------------------------------------------------------------

void TestEditorPage::saveWritesLinesAndReadsBackEqual()
{
    // Umlauts, an empty line, leading spaces and a tab, all of which must survive a round trip.
    const QString text = QStringLiteral("Grüße aus Köln\n\n  indented\tand tab\nlast");
    setEditorText(text);
    m_saveName = m_dir->filePath(QStringLiteral("saved.txt"));
    click(QStringLiteral("btnEdiSpeich"));

    QFile file(m_saveName);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Saved as UTF-8 with CR LF after every line, the last included.
    QCOMPARE(file.readAll(), (QStringLiteral("Grüße aus Köln\r\n\r\n  indented\tand tab\r\nlast\r\n")).toUtf8());
    QVERIFY(m_messages.isEmpty());
    QCOMPARE(QApplication::focusWidget(), memo());

    click(QStringLiteral("btnEdiLoesch"));
    m_fileToOpen = m_saveName;
    click(QStringLiteral("btnEdiLaden"));
    // Cleared and loaded back, the text is exactly as typed, because the final CR LF adds no line.
    QCOMPARE(memo()->toPlainText(), text);
}

void TestEditorPage::saveFailureIsReported()
{
    setEditorText(QStringLiteral("text"));
    // The folder does not exist, so the file cannot be written and a message is expected instead.
    m_saveName = m_dir->filePath(QStringLiteral("no such folder/saved.txt"));
    click(QStringLiteral("btnEdiSpeich"));
    QVERIFY(!QFile::exists(m_saveName));
    // The message is the LoadText template for SaveFailedText with the native path.
    QCOMPARE(m_messages,
             QStringList{m_window->texts().LoadText(SaveFailedText).arg(QDir::toNativeSeparators(m_saveName))});
}

void TestEditorPage::saveCancelledWritesNothing()
{
    setEditorText(QStringLiteral("text"));
    // Empty means the save dialog was cancelled.
    m_saveName.clear();
    click(QStringLiteral("btnEdiSpeich"));
    QCOMPARE(m_saveFilters.size(), 1);
    // The dialog was asked once, but nothing was written and nothing reported.
    QVERIFY(QDir(m_dir->path()).isEmpty());
    QVERIFY(m_messages.isEmpty());
}

void TestEditorPage::dialogFiltersFollowLanguage_data()
{
    QTest::addColumn<Tongue>("tongue");
    QTest::addColumn<QString>("openFilter");
    QTest::addColumn<QString>("saveFilter");
    QTest::newRow("German") << Tongue::German << "Textdateien (*.txt *.pas *.ini);;Alle Dateien (*)"
                            << "Textdateien (*.txt);;Alle Dateien (*)";
    QTest::newRow("English") << Tongue::English << "Text files (*.txt *.pas *.ini);;All files (*)"
                             << "Text files (*.txt);;All files (*)";
}

void TestEditorPage::dialogFiltersFollowLanguage()
{
    QFETCH(Tongue, tongue);
    QFETCH(QString, openFilter);
    QFETCH(QString, saveFilter);

    // Switches to the other language first, so choosing the row's language is a real change.
    switchLanguage(tongue == Tongue::German ? Tongue::English : Tongue::German);
    switchLanguage(tongue);
    setEditorText(QStringLiteral("text"));
    // m_fileToOpen is empty here, so the open dialog counts as cancelled and only its filter is
    // recorded.
    click(QStringLiteral("btnEdiLaden"));
    click(QStringLiteral("btnEdiSpeich"));
    QCOMPARE(m_openFilters, QStringList{openFilter});
    QCOMPARE(m_saveFilters, QStringList{saveFilter});
}

void TestEditorPage::printHandsOverLinesAndPageName()
{
    setEditorText(QStringLiteral("first\n\nthird"));
    click(QStringLiteral("btnEdiDruck"));
    QCOMPARE(m_printed.size(), 1);
    // One string per memo line with the empty middle line kept; no empty line follows "third".
    QCOMPARE(m_printed[0].first, (QStringList{"first", "", "third"}));
    QCOMPARE(m_printed[0].second, QStringLiteral("Editor"));
    QCOMPARE(QApplication::focusWidget(), memo());
}

void TestEditorPage::printIntoFile_data()
{
    QTest::addColumn<bool>("fits");
    QTest::addColumn<QString>("message"); ///< %1: the file
    QTest::newRow("complete: the new document replaces the old") << true << QString();
    // The message expected when printing is cut short; %1 is the PDF's path.
    QTest::newRow("cut short: the old document stays")
        << false
        << "Printing into the file \"%1\" failed; a file of that name is left as it was. (The file would be too "
           "large for this disk.)";
}

void TestEditorPage::printIntoFile()
{
    QFETCH(bool, fits);
    QFETCH(QString, message);
    // A PDF printed before, to be replaced.
    const QString pdf = m_dir->filePath(QStringLiteral("text.pdf"));
    {
        // Writes an earlier PDF directly through printTextLines, so there is an old file to
        // replace.
        QPrinter old;
        old.setOutputFormat(QPrinter::PdfFormat);
        old.setOutputFileName(pdf);
        QVERIFY(printTextLines(old, {QStringLiteral("the old text")}, QStringLiteral("old")));
    }
    QFile oldFile(pdf);
    QVERIFY(oldFile.open(QIODevice::ReadOnly));
    const QByteArray oldBytes = oldFile.readAll();
    oldFile.close();
    QVERIFY(oldBytes.size() > 0);

    // The print dialog's "print to file", over that PDF.
    m_window->printLines = nullptr;
    // Stands in for the print dialog's print-to-file choice over the old PDF; returning true means
    // the dialog was accepted.
    m_window->choosePrinter = [&pdf](QPrinter& printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        return true;
    };
    QStringList lines;
    // Two hundred lines, so the PDF grows past the 4096-byte limit in the failing row.
    for (int i = 1; i <= 200; ++i)
        lines.append(QStringLiteral("line %1 of the new text").arg(i));
    setEditorText(lines.join(QLatin1Char('\n')));
    {
        // A few kilobytes in, every write fails, as on a full disk.
        std::optional<test::FileSizeLimit> limit;
        // The limit exists only in the failing row and ends with this block, before the file is
        // read back.
        if (!fits) {
            limit.emplace(4096);
            QVERIFY(limit->active());
        }
        click(QStringLiteral("btnEdiDruck"));
    }

    QFile file(pdf);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // No temporary file is left beside it.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("text.pdf")});
    if (!fits) {
        // The old PDF is byte for byte unchanged, and the message names its path.
        QCOMPARE(bytes, oldBytes);
        QCOMPARE(m_messages, QStringList{message.arg(QDir::toNativeSeparators(pdf))});
        return;
    }
    QVERIFY(m_messages.isEmpty());
    QVERIFY(bytes != oldBytes);
    // The new file starts with the PDF header and ends with the end-of-file marker.
    QVERIFY(bytes.startsWith("%PDF-"));
    QVERIFY(bytes.trimmed().endsWith("%%EOF"));
    // Without pdftotext installed, the check ends with those markers.
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (pdftotext.isEmpty())
        return;
    QProcess reader;
    // "-" sends the extracted text to standard output.
    reader.start(pdftotext, {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    QVERIFY(reader.waitForFinished(60000));
    QCOMPARE(reader.exitCode(), 0);
    const QString text = QString::fromUtf8(reader.readAllStandardOutput());
    // Both the first and the last line are in the new PDF, and the old text is not.
    QVERIFY(text.contains(QStringLiteral("line 1 of the new text")));
    QVERIFY(text.contains(QStringLiteral("line 200 of the new text")));
    QVERIFY(!text.contains(QStringLiteral("the old text")));
}

void TestEditorPage::lineCountShowsEveryDigit_data()
{
    QTest::addColumn<int>("lines");
    QTest::newRow("one") << 1;
    // A seven-digit count, to check that the label is wide enough.
    QTest::newRow("seven digits") << 1020177;
}

void TestEditorPage::lineCountShowsEveryDigit()
{
    QFETCH(int, lines);
    auto* count = control<QLabel>(QStringLiteral("lblZlZahl"));
    // The label's right edge before any text, which must not move.
    const int rightEdge = count->geometry().right();
    // Empty lines but the last: the count is of lines, whatever they hold.
    memo()->setPlainText(QString(lines - 1, QLatin1Char('\n')) + QStringLiteral("x"));

    // The plain number, nothing cut off, still beside its caption and clear of the busy label.
    QCOMPARE(lineCountShown(), QString::number(lines));
    // The label's preferred width fits its actual width, so no digit is cut off.
    QVERIFY2(count->sizeHint().width() <= count->width(),
             qPrintable(QStringLiteral("%1 of %2 pixels").arg(count->width()).arg(count->sizeHint().width())));
    QCOMPARE(count->geometry().right(), rightEdge);
    // The count must not overlap the busy label.
    QVERIFY(!count->geometry().intersects(control(QStringLiteral("lblQRX"))->geometry()));
}

void TestEditorPage::lineCountSaysLineOrLines_data()
{
    QTest::addColumn<Tongue>("tongue");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("caption");
    // Only one line gets the singular caption; an empty editor counts as zero and gets the plural.
    QTest::newRow("English, empty") << Tongue::English << QString() << QStringLiteral("Lines");
    QTest::newRow("English, one line") << Tongue::English << QStringLiteral("cq") << QStringLiteral("Line");
    QTest::newRow("English, two lines") << Tongue::English << QStringLiteral("cq\nde") << QStringLiteral("Lines");
    QTest::newRow("German, one line") << Tongue::German << QStringLiteral("cq") << QStringLiteral("Zeile");
    QTest::newRow("German, two lines") << Tongue::German << QStringLiteral("cq\nde") << QStringLiteral("Zeilen");
}

void TestEditorPage::lineCountSaysLineOrLines()
{
    QFETCH(Tongue, tongue);
    QFETCH(QString, text);
    QFETCH(QString, caption);
    // The text first, then the language: the caption follows both.
    memo()->setPlainText(text);
    switchLanguage(tongue);
    QCOMPARE(control<QLabel>(QStringLiteral("lblZlZl"))->text(), caption);
    // Changing to two lines and back makes the caption be worked out again from the text, in the
    // language now active.
    memo()->setPlainText(text + QStringLiteral("\nmore"));
    memo()->setPlainText(text);
    QCOMPARE(control<QLabel>(QStringLiteral("lblZlZl"))->text(), caption);
}

QTEST_MAIN(TestEditorPage)
#include "tst_editorpage.moc"
