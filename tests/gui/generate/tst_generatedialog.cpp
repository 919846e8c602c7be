/*
 * Drives the editor page's Generate button and its dialog through the main window, as a learner
 * would. The tests pick a kind, language, length and word order, answer the question before
 * unsaved text is replaced, toggle the character filter, interrupt a run and then inspect the
 * editor. Because the button opens a blocking dialog, whenModalShows schedules a poll on the event
 * loop that runs inside the dialog's own loop. Once a modal widget is visible, the poll hands it
 * to a callback that fills it in. Several tests replace window hooks (showMessage,
 * confirmReplaceEditorText, chooseSaveName, chooseGeneratedText) with lambdas that record what was
 * asked or said. init opens a fresh window on the editor tab before each test row, and cleanup
 * closes it.
 */
#include "gui/generate/GenerateDialog.h"

#include "audio/TextPlayback.h"
#include "audio/WavOutput.h"
#include "core/keying/KeyingSequencer.h"
#include "core/onair/FrequentWords.h"
#include "core/session/SentTextAccounting.h"
#include "core/text/Cp1252.h"
#include "gui/audioexport/AudioExporter.h"
#include "gui/generate/GenerateTexts.h"
#include "gui/mainwindow/EditorPage.h"
#include "support/EngineWaits.h"
#include "support/MainWindowTest.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

using namespace piltrane;

namespace {

// The interface language, chosen on the preferences page by switchLanguage.
enum class Tongue
{
    German,
    English
};

/// The accelerator letter of a caption, lower case; empty without one.
QString accelerator(const QString& caption)
{
    // The loop stops one short of the end because an accelerator needs a following character. A
    // doubled ampersand is an escaped literal, which the extra ++i skips. For example, "Save &&
    // &Go" yields "g".
    for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
        if (caption.at(i) != QLatin1Char('&'))
            continue;
        if (caption.at(i + 1) != QLatin1Char('&'))
            return caption.at(i + 1).toLower();
        ++i;
    }
    return {};
}

QString captionOf(const QWidget* w)
{
    // Only buttons, labels and group boxes give a caption here. Any other widget gives an empty
    // string, whose accelerator is empty too.
    if (auto* button = qobject_cast<const QAbstractButton*>(w))
        return button->text();
    if (auto* label = qobject_cast<const QLabel*>(w))
        return label->text();
    if (auto* box = qobject_cast<const QGroupBox*>(w))
        return box->title();
    return {};
}

QString accessibleName(QWidget* w)
{
    // A widget without an accessible interface yields an empty name.
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(w);
    return face ? face->text(QAccessible::Name) : QString();
}

/// What a screen reader says a field is: the label it is labelled by (on Linux a combo box's own name is the
/// item it shows), else its own name. A button names itself.
QString spokenName(QWidget* w)
{
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(w);
    if (!face)
        return {};
    // Each relation pairs the labelling widget's interface with its kind. The first labelling
    // widget's name is what gets spoken.
    const auto labels = face->relations(QAccessible::Label);
    if (!labels.isEmpty())
        return labels.first().first->text(QAccessible::Name);
    return face->text(QAccessible::Name);
}

} // namespace

Q_DECLARE_METATYPE(Tongue)
Q_DECLARE_METATYPE(OnAirKind)

/// The editor page's Generate button and its dialog, used as a learner would: the dialog, the question before
/// unsaved text is replaced, the filter, both languages.
class TestGenerateDialog : public test::MainWindowTest
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void fillsEditorWithChosenKind_data();
    void fillsEditorWithChosenKind();
    void cancelChangesNothing();
    void unsavedTextIsAskedAbout_data();
    void unsavedTextIsAskedAbout();
    void twoGenerationsDiffer();
    void filterApplies();
    void filterLettingNothingThroughIsTold();
    void generatingDuringRunAbortsItFirst();
    void textsInBothLanguages_data();
    void textsInBothLanguages();

private:
    void switchLanguage(Tongue tongue);
    void click(const QString& name);
    /// Answers the next modal window (the dialog or the question) with `answer` once it shows.
    void whenModalShows(std::function<void(QWidget* modal)> answer);
    /// Presses Generate; `answer` fills in and closes the dialog.
    void generate(std::function<void(GenerateDialog& dialog)> answer);
    /// Fills in the dialog as the learner would and presses Generate in it.
    static void choose(GenerateDialog& dialog, int kind, int language, int minutes, bool random);
    QPlainTextEdit* memo() const { return control<QPlainTextEdit>(QStringLiteral("memEdit")); }
    QStringList memoLines() const { return memo()->toPlainText().split(QLatin1Char('\n')); }

    // m_messages collects every text the window passes to showMessage. m_answered records whether
    // a dialog callback actually ran.
    QStringList m_messages;
    bool m_answered = false;
};

void TestGenerateDialog::init()
{
    // Both are reset because init runs before every data row.
    m_messages.clear();
    m_answered = false;
    // The message hook is set as the window opens, so messages are recorded instead of shown.
    openWindow(
        [this](TfrmCW& window) { window.showMessage = [this](const QString& text) { m_messages.append(text); }; });
    clickTab(EditorPageIndex);
}

void TestGenerateDialog::cleanup()
{
    closeWindow();
}

void TestGenerateDialog::switchLanguage(Tongue tongue)
{
    clickTab(PreferencesPageIndex);
    click(tongue == Tongue::German ? QStringLiteral("rbtDeutsch") : QStringLiteral("rbtEnglisch"));
    clickTab(EditorPageIndex);
}

void TestGenerateDialog::click(const QString& name)
{
    auto* button = control<QAbstractButton>(name);
    // A hidden or disabled button fails the check with its name, rather than letting a click
    // silently do nothing.
    QVERIFY2(button->isVisible() && button->isEnabled(), qPrintable(name));
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(7, button->height() / 2));
}

void TestGenerateDialog::whenModalShows(std::function<void(QWidget* modal)> answer)
{
    // The poll re-schedules itself, so the callable lives in a shared holder that the lambda
    // captures. That keeps it alive across timer rounds after this method returns.
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [this, poll, answer = std::move(answer)] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible()) {
            // No visible modal yet, so check again on the next turn of the event loop. Tying the
            // timer to m_window drops it if the window goes away.
            QTimer::singleShot(0, m_window.get(), *poll);
            return;
        }
        // The answer may close and delete the modal, so a guarded pointer is checked before
        // closing what remains.
        const QPointer<QWidget> shown(modal);
        answer(modal);
        // A failed check leaves the window open; closing it lets the test end.
        if (shown && shown->isVisible())
            shown->close();
    };
    QTimer::singleShot(0, m_window.get(), *poll);
}

void TestGenerateDialog::generate(std::function<void(GenerateDialog& dialog)> answer)
{
    // The click below blocks inside the dialog's exec, and the scheduled poll fills it in from
    // there. When the click returns, m_answered tells whether the dialog was seen at all.
    m_answered = false;
    whenModalShows([this, answer = std::move(answer)](QWidget* modal) {
        auto* dialog = qobject_cast<GenerateDialog*>(modal);
        // Any other modal leaves the test unable to go on, so it stops the run outright.
        if (!dialog)
            qFatal("the generate dialog did not show");
        m_answered = true;
        answer(*dialog);
    });
    click(QStringLiteral("btnEdiGenerate"));
    QVERIFY(m_answered);
}

void TestGenerateDialog::choose(GenerateDialog& dialog, int kind, int language, int minutes, bool random)
{
    dialog.findChild<QComboBox*>(QStringLiteral("cmbGenKind"))->setCurrentIndex(kind);
    dialog.findChild<QComboBox*>(QStringLiteral("cmbGenLanguage"))->setCurrentIndex(language);
    auto* spin = dialog.findChild<QSpinBox*>(QStringLiteral("spnGenMinutes"));
    // Selecting the old value first makes the typed digits replace it, as a learner typing into
    // the field would.
    spin->selectAll();
    QTest::keyClicks(spin, QString::number(minutes));
    auto* order =
        dialog.findChild<QRadioButton*>(random ? QStringLiteral("rbtGenRandom") : QStringLiteral("rbtGenFrequency"));
    // The word-order buttons are only enabled for words. For other kinds the click is skipped and
    // the dialog keeps its order.
    if (order->isEnabled())
        QTest::mouseClick(order, Qt::LeftButton, {}, QPoint(5, order->height() / 2));
    QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("btnGenOk")), Qt::LeftButton);
}

// ---- filling the editor ---------------------------------------------------------------------------------------------

void TestGenerateDialog::fillsEditorWithChosenKind_data()
{
    QTest::addColumn<Tongue>("tongue");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("language"); ///< -1: as the dialog offers it
    QTest::addColumn<int>("minutes");
    QTest::addColumn<int>("lettersPerMinute");

    // The kind index follows the dialog's list: 0 QSOs, 1 contest exchanges, 2 callsigns, 3 words.
    // The language index is 0 for English and 1 for German, as the offered check below shows.
    QTest::newRow("QSO in the interface language, English") << Tongue::English << 0 << -1 << 2 << 60;
    QTest::newRow("QSO in the interface language, German") << Tongue::German << 0 << -1 << 2 << 60;
    QTest::newRow("contest exchanges") << Tongue::English << 1 << 0 << 1 << 125;
    QTest::newRow("callsigns") << Tongue::German << 2 << 0 << 1 << 100;
    QTest::newRow("German words in an English interface") << Tongue::English << 3 << 1 << 3 << 75;
    QTest::newRow("English words, the top speed") << Tongue::German << 3 << 0 << 1 << 250;
}

void TestGenerateDialog::fillsEditorWithChosenKind()
{
    QFETCH(Tongue, tongue);
    QFETCH(int, kind);
    QFETCH(int, language);
    QFETCH(int, minutes);
    QFETCH(int, lettersPerMinute);
    switchLanguage(tongue);
    // The speed is set in letters per minute, and the length check renders the text at this speed.
    m_engine->model().setSpeed(lettersPerMinute);
    // Called here so that the later EditorChanged check reflects only the generation.
    m_window->editorPage().takeEditorChanged();

    int offered = -1;
    bool orderEnabled = false;
    generate([&](GenerateDialog& dialog) {
        offered = dialog.findChild<QComboBox*>(QStringLiteral("cmbGenLanguage"))->currentIndex();
        // The kind is set before the group box is read, so orderEnabled reflects the chosen kind.
        dialog.findChild<QComboBox*>(QStringLiteral("cmbGenKind"))->setCurrentIndex(kind);
        orderEnabled = dialog.findChild<QGroupBox*>(QStringLiteral("gpbGenWordOrder"))->isEnabled();
        choose(dialog, kind, language < 0 ? offered : language, minutes, true);
    });
    // The conventions of the interface language come first; the word order is a choice for words only.
    QCOMPARE(offered, tongue == Tongue::English ? 0 : 1);
    QCOMPARE(orderEnabled, kind == 3);
    // With -1 the language the dialog offered is used. That is 0 in an English interface and 1 in
    // a German one.
    const OnAirLanguage used = OnAirLanguage(language < 0 ? offered : language);

    const QStringList lines = memoLines();
    QVERIFY(!lines.isEmpty() && !lines.first().isEmpty());
    QVERIFY(m_window->editorPage().EditorChanged());
    QVERIFY(m_messages.isEmpty());
    // Joining the lines with spaces and splitting again gives every word on one list, for the
    // per-kind checks below.
    const QString all = lines.join(QLatin1Char(' '));
    const QStringList words = all.split(QLatin1Char(' '));
    switch (kind) {
    case 0:
        // A contact opens with a call, and every over ends as overs do.
        QVERIFY2(lines.first().startsWith(QLatin1String("CQ ")), qPrintable(lines.first()));
        for (const QString& line : lines)
            QVERIFY2(line.contains(QRegularExpression(QStringLiteral(" (K|KN|AR|SK|SK E E|BK)$"))), qPrintable(line));
        // German contacts are between German-speaking stations.
        if (used == OnAirLanguage::German)
            QVERIFY2(lines.first().contains(QRegularExpression(QStringLiteral(" DE (D[A-R]|OE|HB9)"))),
                     qPrintable(lines.first()));
        break;
    case 1:
        QVERIFY(words.contains(QLatin1String("5NN")) || words.contains(QLatin1String("599")));
        break;
    case 2:
        for (const QString& word : words)
            QVERIFY2(word.contains(QRegularExpression(QStringLiteral("[0-9]"))), qPrintable(word));
        break;
    default:
        for (const QString& word : words)
            QVERIFY2(FrequentWords(used).contains(Cp1252::fromUnicode(word).bytes), qPrintable(word));
    }

    // As long as asked at the speed set, and no whole unit longer.
    const KeyingParameters keying = trainerKeying(m_engine->model());
    auto seconds = [&](const QString& text) {
        // Rendering the text at the keying in use and dividing the sample count by the frame rate
        // gives its playing time in seconds.
        return double(renderText(Cp1252::fromUnicode(text).bytes, keying)->samples().size()) / keying.frameRate;
    };
    // The whole text must last at least the minutes asked, for example 120 seconds for two
    // minutes.
    QVERIFY(seconds(all) >= minutes * 60);
    // One unit less must fall short. That unit is the last line for QSOs and contest exchanges and
    // the last word for callsigns and words, so the text overshoots by less than one unit.
    const QString shorter =
        kind <= 1 ? lines.mid(0, lines.size() - 1).join(QLatin1Char(' ')) : all.left(all.lastIndexOf(QLatin1Char(' ')));
    QVERIFY(seconds(shorter) < minutes * 60);
}

void TestGenerateDialog::cancelChangesNothing()
{
    memo()->setPlainText(QStringLiteral("my own text"));
    // The typed text is then taken as unchanged, so the check after Escape shows that cancelling
    // set no change either.
    m_window->editorPage().takeEditorChanged();
    bool asked = false;
    // The hook records that it was asked and agrees. After a cancel it must not be called.
    m_window->confirmReplaceEditorText = [&](const QString&) { return asked = true; };
    generate([](GenerateDialog& dialog) {
        dialog.findChild<QComboBox*>(QStringLiteral("cmbGenKind"))->setCurrentIndex(2);
        QTest::keyClick(&dialog, Qt::Key_Escape);
    });
    QCOMPARE(memo()->toPlainText(), QStringLiteral("my own text"));
    QVERIFY(!m_window->editorPage().EditorChanged());
    QVERIFY(!asked);
    QVERIFY(m_messages.isEmpty());
}

void TestGenerateDialog::unsavedTextIsAskedAbout_data()
{
    QTest::addColumn<Tongue>("tongue");
    QTest::addColumn<QString>("before");
    QTest::addColumn<bool>("saved");
    QTest::addColumn<int>("answer"); ///< 1 Replace, 0 Keep, -1 no question expected

    QTest::newRow("empty editor: no question") << Tongue::English << QString() << false << -1;
    QTest::newRow("typed text kept") << Tongue::English << QStringLiteral("my own text") << false << 0;
    QTest::newRow("typed text replaced") << Tongue::German << QStringLiteral("mein Text") << false << 1;
    QTest::newRow("saved text: no question") << Tongue::German << QStringLiteral("saved text") << true << -1;
}

void TestGenerateDialog::unsavedTextIsAskedAbout()
{
    QFETCH(Tongue, tongue);
    QFETCH(QString, before);
    QFETCH(bool, saved);
    QFETCH(int, answer);
    switchLanguage(tongue);
    // The text is typed into the editor rather than set, so it counts as the learner's own. An
    // empty string types nothing.
    memo()->setFocus();
    QTest::keyClicks(memo(), before);
    QTemporaryDir dir;
    if (saved) {
        // Saving asks the hook for a name, which points into a temporary folder so no file dialog
        // opens.
        m_window->chooseSaveName = [&](const QString&) { return dir.filePath(QStringLiteral("saved.txt")); };
        click(QStringLiteral("btnEdiSpeich"));
        QVERIFY(QFile::exists(dir.filePath(QStringLiteral("saved.txt"))));
    }

    QString question;
    QString pressed;
    whenModalShows([&](QWidget* modal) {
        auto* dialog = qobject_cast<GenerateDialog*>(modal);
        QVERIFY(dialog);
        // The question follows once the dialog has closed.
        if (answer >= 0) {
            // This second poll is scheduled from inside the dialog's callback. It only finds the
            // question once the dialog has closed and the message box has become the active modal.
            whenModalShows([&](QWidget* box) {
                auto* message = qobject_cast<QMessageBox*>(box);
                QVERIFY(message);
                question = message->text();
                // The answer picks which of the window's two button texts to press.
                const int text = answer == 1 ? 9888 : 9889;
                for (QAbstractButton* button : message->buttons())
                    if (button->text() == m_window->texts().LoadText(text)) {
                        pressed = button->text();
                        button->click();
                    }
            });
        }
        // Callsigns, English, one minute, frequency order. Callsigns hold digits, which the
        // replaced-text check relies on.
        choose(*dialog, 2, 0, 1, false);
    });
    click(QStringLiteral("btnEdiGenerate"));

    if (answer < 0) {
        QVERIFY(question.isEmpty());
    } else {
        QCOMPARE(question, m_window->texts().LoadText(GenerateReplaceText));
        QVERIFY(!pressed.isEmpty());
    }
    // Only Keep leaves the text. Without a question the text is replaced outright.
    const bool replaced = answer != 0;
    QCOMPARE(memo()->toPlainText() != before, replaced);
    if (replaced) {
        QVERIFY(memo()->toPlainText().contains(QRegularExpression(QStringLiteral("[0-9]"))));
        // Undo brings back what was there.
        memo()->setFocus();
        // A single undo must restore the text as it was before the generation.
        QTest::keySequence(memo(), QKeySequence::Undo);
        QCOMPARE(memo()->toPlainText(), before);
    }
}

void TestGenerateDialog::twoGenerationsDiffer()
{
    QStringList asked;
    // The hook agrees to every replacement and records each question.
    m_window->confirmReplaceEditorText = [&](const QString& question) {
        asked.append(question);
        return true;
    };
    // Words in English, one minute, random order, on an empty editor, so there is no question the
    // first time.
    generate([](GenerateDialog& dialog) { choose(dialog, 3, 0, 1, true); });
    const QString first = memo()->toPlainText();
    // The generated text is not saved either: the second generation asks before it replaces it.
    generate([](GenerateDialog& dialog) {
        // The last choice is offered again.
        QCOMPARE(dialog.choice().text.kind, OnAirKind::Words);
        QVERIFY(dialog.choice().text.randomWords);
        QCOMPARE(dialog.choice().minutes, 1);
        // Accepting unchanged generates with the same choice again, so a differing text shows the
        // generation is not repeated.
        dialog.accept();
    });
    // Exactly one question is asked: none for the empty editor, one for the unsaved generated
    // text.
    QCOMPARE(asked.size(), 1);
    QVERIFY(!first.isEmpty());
    QVERIFY(memo()->toPlainText() != first);
}

// ---- the filter -----------------------------------------------------------------------------------------------------

void TestGenerateDialog::filterApplies()
{
    // A learner who knows a few letters and the digits (set 2 by default).
    clickTab(CharacterSetPageIndex);
    control<QComboBox>(QStringLiteral("cmbBu"))->setEditText(QStringLiteral("etaoinsrdlhcqk"));
    clickTab(MainPageIndex);
    click(QStringLiteral("rbtKlartext"));
    clickTab(EditorPageIndex);
    auto* filter = control<QCheckBox>(QStringLiteral("ckbEdiFilter"));
    // The same generation runs twice, with the filter on and then off. The box is clicked only
    // when its state differs.
    for (const bool on : {true, false}) {
        if (filter->isChecked() != on)
            click(QStringLiteral("ckbEdiFilter"));
        m_window->confirmReplaceEditorText = [](const QString&) { return true; };
        generate([](GenerateDialog& dialog) { choose(dialog, 0, 0, 2, false); });
        const CharacterPool& pool = m_engine->pool();
        // The known letters are rebuilt from the engine's two sets, the same way the filter builds
        // them.
        const FilterAlphabet known = BuildFilterAlphabet(pool.set1, pool.set2, false);
        const QByteArray text = Cp1252::fromUnicode(memo()->toPlainText().toLower()).bytes;
        QVERIFY(!text.isEmpty());
        // Newlines are allowed because the generated lines are separated by them. Lower-casing
        // first matches the text against the letters as they were entered.
        const bool allKnown = std::all_of(
            text.begin(), text.end(), [&](char c) { return c == '\n' || known.test(static_cast<unsigned char>(c)); });
        // Without the filter, callsigns and words the learner cannot copy yet come in.
        QVERIFY2(allKnown == on, text.constData());
    }
}

void TestGenerateDialog::filterLettingNothingThroughIsTold()
{
    // Letters only: every callsign holds a digit.
    clickTab(CharacterSetPageIndex);
    for (const char* name : {"ckbZi2", "ckbSatzZ2"})
        click(QString::fromLatin1(name));
    clickTab(MainPageIndex);
    click(QStringLiteral("rbtKlartext"));
    clickTab(EditorPageIndex);
    // The filter is expected to be on already here.
    QVERIFY(control<QCheckBox>(QStringLiteral("ckbEdiFilter"))->isChecked());
    memo()->setPlainText(QStringLiteral("kept"));
    m_window->confirmReplaceEditorText = [](const QString&) { return true; };
    generate([](GenerateDialog& dialog) { choose(dialog, 2, 0, 1, false); });
    // When nothing passes the filter, the editor keeps its text and exactly one message tells the
    // learner why.
    QCOMPARE(memo()->toPlainText(), QStringLiteral("kept"));
    QCOMPARE(m_messages, QStringList{m_window->texts().LoadText(GenerateNothingText)});
}

// ---- a run ----------------------------------------------------------------------------------------------------------

void TestGenerateDialog::generatingDuringRunAbortsItFirst()
{
    // Forty words make a run long enough to still be keying when Generate is pressed.
    QStringList words;
    for (int i = 0; i < 40; ++i)
        words.append(QStringLiteral("word%1").arg(i));
    memo()->setPlainText(words.join(QLatin1Char(' ')));
    clickTab(MainPageIndex);
    click(QStringLiteral("rbtKlartext"));
    // Aborting the run for generation must not count as a finished run, so this spy must stay at
    // zero.
    QSignalSpy finished(m_engine.get(), &TrainerEngine::runFinished);
    bool pressed = false;
    bool keyingDuringDialog = true;
    bool asked = false;
    // This hook stands in for the dialog. It records whether keying was still going when the
    // choice was asked for, then chooses one minute of callsigns.
    m_window->chooseGeneratedText = [&](GenerateChoice& choice) {
        keyingDuringDialog = !m_engine->sequencer().CharFinished() || m_engine->runActive();
        asked = true;
        choice.text.kind = OnAirKind::Calls;
        choice.minutes = 1;
        return true;
    };
    m_window->confirmReplaceEditorText = [](const QString&) { return true; };
    // After the third character is counted, a Generate click is queued once. The click is deferred
    // to the event loop so it does not run inside the sequencer's tick.
    m_engine->sequencer().afterTick = [&] {
        if (pressed || m_engine->accounting().CharCount() < 3)
            return;
        pressed = true;
        QTimer::singleShot(0, m_window.get(), [&] { control<QPushButton>(QStringLiteral("btnEdiGenerate"))->click(); });
    };
    click(QStringLiteral("btnStart"));
    QVERIFY(test::waitUntilIdle(*m_engine));
    // The hook is dropped once the engine is idle, so later ticks cannot press Generate again.
    m_engine->sequencer().afterTick = nullptr;
    QVERIFY(test::waitUntil([&] { return asked; }));

    QVERIFY(pressed);
    QVERIFY(!keyingDuringDialog);
    QCOMPARE(finished.count(), 0);
    // The run's text is gone, so the generated callsigns replaced it.
    QVERIFY(!memo()->toPlainText().contains(QLatin1String("word1")));
    // Start is enabled again, so the aborted run left the window ready for another.
    QVERIFY(control(QStringLiteral("btnStart"))->isEnabled());
}

// ---- texts, names and keys ------------------------------------------------------------------------------------------

void TestGenerateDialog::textsInBothLanguages_data()
{
    QTest::addColumn<Tongue>("tongue");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("kinds");
    QTest::addColumn<QStringList>("names"); ///< spoken names: kind, language, minutes, order, buttons
    // The accelerator key expected on the Generate button: R in the German interface, G in the
    // English one.
    QTest::addColumn<int>("pageKey");

    QTest::newRow("German") << Tongue::German << "Übungstext erzeugen"
                            << QStringList{"QSOs (ganze Verbindungen)", "Contest-Austausch", "Rufzeichen",
                                           "Häufige Wörter"}
                            << QStringList{"Art:",
                                           "Sprache (Wörter und Gepflogenheiten):",
                                           "Länge in Minuten beim eingestellten Tempo:",
                                           "Nach Häufigkeit",
                                           "Zufällig",
                                           "Erzeugen",
                                           "Abbrechen"}
                            << int(Qt::Key_R);
    QTest::newRow("English") << Tongue::English << "Generate practice text"
                             << QStringList{"QSOs (whole contacts)", "Contest exchanges", "Callsigns", "Common words"}
                             << QStringList{"Kind:",
                                            "Language (words and conventions):",
                                            "Length in minutes at the speed set:",
                                            "By frequency",
                                            "At random",
                                            "Generate",
                                            "Cancel"}
                             << int(Qt::Key_G);
}

void TestGenerateDialog::textsInBothLanguages()
{
    QFETCH(Tongue, tongue);
    QFETCH(QString, title);
    QFETCH(QStringList, kinds);
    QFETCH(QStringList, names);
    QFETCH(int, pageKey);
    switchLanguage(tongue);

    // On the editor page the button's accelerator is its own.
    const QString key = accelerator(control<QPushButton>(QStringLiteral("btnEdiGenerate"))->text());
    // QKeySequence turns the key into its letter, which is lowered to match what accelerator
    // returns.
    QCOMPARE(key, QKeySequence(pageKey).toString().toLower());
    // No other visible widget in the window may use the same accelerator letter.
    for (QWidget* w : m_window->findChildren<QWidget*>()) {
        if (w->isVisible() && w->objectName() != QLatin1String("btnEdiGenerate"))
            QVERIFY2(accelerator(captionOf(w)) != key, qPrintable(w->objectName()));
    }
    auto* tabs = control<QTabBar>(QStringLiteral("tabTabSet"));
    for (int i = 0; i < tabs->count(); ++i)
        QVERIFY2(accelerator(tabs->tabText(i)) != key, qPrintable(tabs->tabText(i)));
    // The button's accessible name must be its caption with the ampersand removed.
    QCOMPARE(accessibleName(control(QStringLiteral("btnEdiGenerate"))),
             QString(control<QPushButton>(QStringLiteral("btnEdiGenerate"))->text()).remove(QLatin1Char('&')));

    // The keyboard path: the accelerator opens the dialog, Tab walks its fields in order.
    m_answered = false;
    whenModalShows([&](QWidget* modal) {
        auto* dialog = qobject_cast<GenerateDialog*>(modal);
        QVERIFY(dialog);
        m_answered = true;
        QCOMPARE(dialog->windowTitle(), title);
        auto* kind = dialog->findChild<QComboBox*>(QStringLiteral("cmbGenKind"));
        QStringList items;
        for (int i = 0; i < kind->count(); ++i)
            items.append(kind->itemText(i));
        QCOMPARE(items, kinds);
        // The fields in the tab order the keyboard walk expects, and in the order of the names
        // column.
        const QList<QWidget*> fields{kind,
                                     dialog->findChild<QWidget*>(QStringLiteral("cmbGenLanguage")),
                                     dialog->findChild<QWidget*>(QStringLiteral("spnGenMinutes")),
                                     dialog->findChild<QWidget*>(QStringLiteral("rbtGenFrequency")),
                                     dialog->findChild<QWidget*>(QStringLiteral("rbtGenRandom")),
                                     dialog->findChild<QWidget*>(QStringLiteral("btnGenOk")),
                                     dialog->findChild<QWidget*>(QStringLiteral("btnGenCancel"))};
        QStringList shown;
        for (QWidget* field : fields)
            shown.append(qobject_cast<QAbstractButton*>(field) ? accessibleName(field) : spokenName(field));
        QCOMPARE(shown, names);
        // Every accelerator in the dialog is its own.
        QStringList keys;
        for (QWidget* w : dialog->findChildren<QWidget*>()) {
            const QString k = accelerator(captionOf(w));
            if (!k.isEmpty()) {
                QVERIFY2(!keys.contains(k), qPrintable(w->objectName()));
                keys.append(k);
            }
        }
        // The seven fields each carry their own accelerator, with no letter used twice.
        QCOMPARE(keys.size(), 7);
        QCOMPARE(dialog->focusWidget(), kind);
        // The word order can be reached once words are chosen.
        kind->setCurrentIndex(3);
        // Three Tab presses must move from the kind to the language, the minutes and then the
        // frequency button.
        for (int i = 1; i < 4; ++i) {
            QTest::keyClick(dialog->focusWidget(), Qt::Key_Tab);
            QCOMPARE(dialog->focusWidget(), fields.at(i));
        }
        QTest::keyClick(dialog->focusWidget(), Qt::Key_Escape);
    });
    // Activating the window lets the Alt key combination reach it.
    m_window->activateWindow();
    // The key press opens the dialog and blocks in it until the callback presses Escape.
    QTest::keyClick(m_window.get(), Qt::Key(pageKey), Qt::AltModifier);
    // The wait allows up to five seconds for the callback to have run.
    QVERIFY(test::waitUntil([&] { return m_answered; }, 5000));
}

QTEST_MAIN(TestGenerateDialog)
#include "tst_generatedialog.moc"
