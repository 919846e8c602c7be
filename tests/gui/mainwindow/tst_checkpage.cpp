/*
 * Exercises the check page of the main window against the sent-text log behind it. init opens a
 * window whose save-name chooser and line printer are lambdas that record what they are asked, and
 * sets the group count the runs use. Each test then fills the log, either through real runs
 * started from the main page or by calling logChar directly. It then enters the check page and
 * compares memo text, selection, button states, saved bytes and printed lines with what the log
 * holds. Expectations are derived from the log's own bytes through shown, so they follow its
 * encoding and line breaks rather than fixed strings.
 */
#include "gui/mainwindow/CheckPage.h"

#include "core/keying/KeyingSequencer.h"
#include "core/session/SentTextAccounting.h"
#include "core/session/SentTextLog.h"
#include "core/text/Cp1252.h"
#include "gui/mainwindow/TfrmCW.h"
#include "gui/widgets/SpinSliderEdit.h"
#include "support/EngineWaits.h"
#include "support/MainWindowTest.h"

#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace piltrane;

namespace {

/// How the log is filled before the check page is entered.
enum class LogSetup
{
    Empty,
    AfterRun,
    ClearedAfterRun,
    RunAfterClear,
    EndsWithLineBreak,
    Wrapped,
};

/// Bytes of the log as the memo shows them: CR LF is a line break.
QString shown(const QByteArray& bytes)
{
    // Decodes as Windows-1252 and folds CR LF to LF, because the memo's plain text uses a single
    // LF per break; for example the bytes "ab\r\ncd" become "ab\ncd".
    return Cp1252::toUnicode(bytes).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

} // namespace

// Registers the enum with Qt's meta-type system so it can be a column type in showsLog_data and be
// read back by QFETCH.
Q_DECLARE_METATYPE(LogSetup)

/// The check page as the learner uses it after and during runs: what the memo shows, what is selected, which
/// buttons work, refresh, clear, save and print.
class TestCheckPage : public test::MainWindowTest
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void showsLog_data();
    void showsLog();
    void refreshDuringRunShowsTextSoFar();
    void clearKeepsLineLength();
    void saveWritesShownLines();
    void printHandsOverShownLinesAndPageName();

private:
    void click(const QString& name);
    /// A group run of 40 seconds, started from the main page.
    void shortRun();
    SentTextLog& log() { return m_engine->accounting().log(); }
    QPlainTextEdit* memo() const { return control<QPlainTextEdit>(QStringLiteral("memKontrolle")); }

    // A fresh directory per test for saved files: created in init and deleted in cleanup, so no
    // file carries over between tests.
    std::unique_ptr<QTemporaryDir> m_dir;
    // What the stubbed save dialog returns; cleared in init and set by a test just before it
    // presses save.
    QString m_saveName;
    // One entry per print request, holding the lines and the page title the page handed over.
    QList<QPair<QStringList, QString>> m_printed;
};

void TestCheckPage::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_saveName.clear();
    m_printed.clear();
    // The dialog and printer hooks are replaced on the window, so saving and printing never open a
    // modal dialog and their requests can be compared afterwards.
    openWindow([this](TfrmCW& window) {
        window.chooseSaveName = [this](const QString&) { return m_saveName; };
        window.printLines = [this](const QStringList& lines, const QString& title) {
            m_printed.append({lines, title});
        };
    });
    // The group count that every shortRun runs with.
    control<SpinSliderEdit>(QStringLiteral("spnGruppenZahl"))->setValue(40);
}

void TestCheckPage::cleanup()
{
    // Cleared before the window closes because refreshDuringRunShowsTextSoFar sets a hook that
    // captures that test's locals by reference, and those no longer exist once it has returned.
    m_engine->sequencer().afterTick = nullptr;
    closeWindow();
    m_dir.reset();
}

void TestCheckPage::click(const QString& name)
{
    auto* button = control<QAbstractButton>(name);
    // A hidden or disabled button is reported by name, since a mouse click on it would do nothing.
    QVERIFY2(button->isVisible() && button->isEnabled(), qPrintable(name));
    // Clicks with the mouse 7 pixels from the left edge at half height, so the click goes through
    // the widget's own event handling, as a learner's would.
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(7, button->height() / 2));
}

void TestCheckPage::shortRun()
{
    clickTab(MainPageIndex);
    click(QStringLiteral("btnStart"));
    // Waits until the engine reports the run over; the state must be Idle and the log must have
    // moved on, or later expectations built from the log would be empty.
    QVERIFY(test::waitUntilIdle(*m_engine));
    QCOMPARE(m_engine->sessionState(), SessionState::Idle);
    QVERIFY(log().position() > 0);
}

void TestCheckPage::showsLog_data()
{
    QTest::addColumn<LogSetup>("setup");
    QTest::addColumn<bool>("emptyLineAdded");

    // emptyLineAdded says whether an empty line is expected after the logged text: false when
    // nothing was logged and when the log already ends with a line break.
    QTest::newRow("empty at start") << LogSetup::Empty << false;
    QTest::newRow("after a run") << LogSetup::AfterRun << true;
    QTest::newRow("cleared after a run") << LogSetup::ClearedAfterRun << false;
    QTest::newRow("a run after clearing") << LogSetup::RunAfterClear << true;
    QTest::newRow("ending with a line break") << LogSetup::EndsWithLineBreak << false;
    QTest::newRow("wrapped") << LogSetup::Wrapped << true;
}

void TestCheckPage::showsLog()
{
    QFETCH(LogSetup, setup);
    QFETCH(bool, emptyLineAdded);

    QByteArray newest; // what the last characters logged were, for the wrapped log
    switch (setup) {
    case LogSetup::Empty:
        break;
    case LogSetup::AfterRun:
        shortRun();
        break;
    case LogSetup::ClearedAfterRun:
    case LogSetup::RunAfterClear:
        shortRun();
        // Clearing is done from the check page itself, whose memo must be empty straight after.
        clickTab(CheckPageIndex);
        click(QStringLiteral("btnClearKontrolle"));
        QCOMPARE(memo()->toPlainText(), QString());
        if (setup == LogSetup::RunAfterClear)
            shortRun();
        break;
    case LogSetup::EndsWithLineBreak:
        // A line that grows beyond its length ends at the next space.
        for (int i = 0; i <= SentTextLog::MaxLineLength; ++i)
            log().logChar('a', true);
        // After MaxLineLength + 1 letters the line is past its length, so this space must end it
        // with CR LF.
        log().logChar(' ', true);
        QVERIFY(log().text().endsWith("\r\n"));
        break;
    case LogSetup::Wrapped:
        // Until the write position returns to the start.
        for (int last = 0, i = 0; log().position() >= last; ++i) {
            // The loop stops once position falls below its value before the last character, that
            // is once the write position has wrapped; the letters cycle from a to z.
            last = log().position();
            log().logChar(static_cast<std::uint8_t>('a' + i % 26), true);
        }
        for (const char c : QByteArray("the_newest_text"))
            log().logChar(static_cast<std::uint8_t>(c), true);
        // The memo must begin with these characters after the wrap; a position below 100 confirms
        // the write point is near the start again.
        newest = "the_newest_text";
        QVERIFY(log().position() < 100);
        break;
    }

    // Log bytes and write position are taken before the tabs change, because entering the page
    // must leave the position untouched, as checked below.
    const QByteArray before = log().text();
    const int position = log().position();
    // Leaving and re-entering makes the page show the log afresh, even in the cases that ended on
    // the check page.
    clickTab(MainPageIndex);
    clickTab(CheckPageIndex);

    const QString text = memo()->toPlainText();
    QCOMPARE(log().position(), position);
    // An empty or cleared log shows nothing and leaves save and print disabled.
    if (setup == LogSetup::Empty || setup == LogSetup::ClearedAfterRun) {
        QCOMPARE(text, QString());
        QVERIFY(!control(QStringLiteral("btnKontrSpeich"))->isEnabled());
        QVERIFY(!control(QStringLiteral("btnKontrDruck"))->isEnabled());
        return;
    }
    QVERIFY(control(QStringLiteral("btnKontrSpeich"))->isEnabled());
    QVERIFY(control(QStringLiteral("btnKontrDruck"))->isEnabled());
    // With text shown, focus is put on the memo.
    QCOMPARE(QApplication::focusWidget(), memo());

    // The text up to the write position, then an empty line unless the log ends a line already; after a wrap
    // the older rest follows.
    const QString sent = shown(before.left(position));
    // sent is the logged text before the write position, which the memo must start with.
    QVERIFY2(text.startsWith(sent), qPrintable(text.left(200)));
    if (emptyLineAdded)
        QCOMPARE(text.mid(sent.size(), 2), QStringLiteral("\n\n"));
    if (setup == LogSetup::Wrapped) {
        // After the wrap, the text before the write position starts with the newest characters and
        // the older rest of the buffer follows, so the memo holds almost the whole log.
        QVERIFY(text.startsWith(QString::fromLatin1(newest)));
        QVERIFY(text.size() > SentTextLog::Size - 100);
    } else {
        // Without a wrap, nothing follows the sent text except the two line breaks of the empty
        // line, if one was added.
        QCOMPARE(text.size(), sent.size() + (emptyLineAdded ? 2 : 0));
    }
    if (setup == LogSetup::RunAfterClear)
        QVERIFY(!text.startsWith(QLatin1Char('\n')));
    if (setup == LogSetup::EndsWithLineBreak)
        QVERIFY(text.endsWith(QStringLiteral(" \n")) && !text.endsWith(QStringLiteral("\n\n")));

    // The last ten characters sent are selected.
    const int from = std::max(0, position - 10);
    // Up to ten characters before the write position are selected; with position 4, from is 0 and
    // four characters are expected. QTextCursor::selectedText returns line breaks as U+2029, so
    // the expectation's LF is swapped for it.
    const QString selected = shown(before.mid(from, position - from)).replace(QLatin1Char('\n'), QChar(0x2029));
    QCOMPARE(memo()->textCursor().selectedText(), selected);
}

void TestCheckPage::refreshDuringRunShowsTextSoFar()
{
    clickTab(CheckPageIndex);
    QVERIFY(!control(QStringLiteral("btnKontrSpeich"))->isEnabled());
    // Sixty groups, so the run is still going when the hook below fires.
    control<SpinSliderEdit>(QStringLiteral("spnGruppenZahl"))->setValue(60);
    QString shownThen;
    QByteArray loggedThen;
    bool characterComplete = false;
    bool saveEnabled = false;
    bool posted = false;
    m_engine->sequencer().afterTick = [&] {
        // The hook acts once, after at least six characters were counted and while a dot or dash
        // is being keyed, so the refresh is asked for in the middle of a character.
        if (posted || m_engine->accounting().CharCount() < 6 ||
            !(m_engine->sequencer().DotKeyed() || m_engine->sequencer().DashKeyed()))
            return;
        posted = true;
        // The click is posted to the window's event loop with zero delay rather than made inside
        // the sequencer's tick.
        QTimer::singleShot(0, m_window.get(), [&] {
            control<QPushButton>(QStringLiteral("btnAktual"))->click();
            // The log is shown once the character being keyed is complete: what the page shows is read right then.
            bool read = false;
            m_engine->whenCharFinished([&] {
                characterComplete = m_engine->sequencer().CharFinished();
                shownThen = memo()->toPlainText();
                loggedThen = log().text().left(log().position());
                saveEnabled = control(QStringLiteral("btnKontrSpeich"))->isEnabled();
                read = true;
            });
            QVERIFY(test::waitUntil([&] { return read; }));
            // btnFertig is pressed once the page has been read; the run must then reach Idle
            // below.
            control<QPushButton>(QStringLiteral("btnFertig"))->click();
        });
    };
    click(QStringLiteral("btnStart"));
    QVERIFY(test::waitUntilIdle(*m_engine));
    QCOMPARE(m_engine->sessionState(), SessionState::Idle);

    QVERIFY(posted);
    QVERIFY(characterComplete);
    QVERIFY(!loggedThen.isEmpty());
    // The refreshed memo holds what had been logged up to then plus the empty line, and save was
    // enabled although the run had not ended.
    QCOMPARE(shownThen, shown(loggedThen) + QStringLiteral("\n\n"));
    QVERIFY(saveEnabled);
}

void TestCheckPage::clearKeepsLineLength()
{
    for (const char c : QByteArray("abc de"))
        log().logChar(static_cast<std::uint8_t>(c), true);
    // The line length before clearing, to show that clearing keeps it.
    const int lineLength = log().LogLineLength();
    clickTab(CheckPageIndex);
    QVERIFY(!memo()->toPlainText().isEmpty());
    click(QStringLiteral("btnClearKontrolle"));

    QCOMPARE(memo()->toPlainText(), QString());
    // Clearing puts the write position back to 0 and zeroes every byte of the buffer, not just
    // those written.
    QCOMPARE(log().position(), 0);
    for (int i = 0; i < SentTextLog::Size; ++i)
        QCOMPARE(log().byteAt(i), std::uint8_t(0));
    QCOMPARE(log().LogLineLength(), lineLength);
    QVERIFY(!control(QStringLiteral("btnKontrSpeich"))->isEnabled());
    QVERIFY(!control(QStringLiteral("btnKontrDruck"))->isEnabled());
}

void TestCheckPage::saveWritesShownLines()
{
    for (const char c : QByteArray("cq de dl1abc"))
        log().logChar(static_cast<std::uint8_t>(c), true);
    clickTab(CheckPageIndex);
    // Set just before the click so the stubbed dialog returns this path.
    m_saveName = m_dir->filePath(QStringLiteral("log.txt"));
    click(QStringLiteral("btnKontrSpeich"));

    QFile file(m_saveName);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The empty line the page shows after the text is saved too.
    QCOMPARE(file.readAll(), QByteArray("cq de dl1abc\r\n\r\n"));
    // Saving hands focus back to the memo.
    QCOMPARE(QApplication::focusWidget(), memo());
}

void TestCheckPage::printHandsOverShownLinesAndPageName()
{
    for (const char c : QByteArray("vvv test"))
        log().logChar(static_cast<std::uint8_t>(c), true);
    clickTab(CheckPageIndex);
    click(QStringLiteral("btnKontrDruck"));
    QCOMPARE(m_printed.size(), 1);
    // The lines are the memo's lines, so the empty line after the text is printed too.
    QCOMPARE(m_printed[0].first, (QStringList{"vvv test", ""}));
    // The title is the page's name in whichever language is active.
    QCOMPARE(m_printed[0].second,
             m_window->texts().EnglishActive() ? QStringLiteral("Check") : QStringLiteral("Kontrolle"));
}

QTEST_MAIN(TestCheckPage)
#include "tst_checkpage.moc"
