/*
 * Checks through Qt's accessibility layer that a screen reader can name, describe and reach the
 * program's controls in English and German, with expert mode on and off. The helpers walk every
 * child of one shown page, ask QAccessible for its interface and return one text line per fault.
 * The sweeping tests gather those lines over test::forEveryWindow and test::forEveryPage and fail
 * with the joined list, so one run reports every fault at once. The remaining tests check single
 * names, preview captions, shortcuts that have no Alt letter, Ctrl+digit page choice and the
 * spoken run states, each on a window opened in init and closed in cleanup.
 */
#include "gui/shell/AccessibleTexts.h"
#include "gui/shell/Announcer.h"
#include "gui/shell/WindowTexts.h"

#include "support/EngineWaits.h"
#include "support/EveryWindow.h"
#include "support/MainWindowTest.h"

#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QDebug>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QRegularExpression>
#include <QTest>

#include <set>

using namespace piltrane;
using test::Tongue;

namespace {

/// Controls whose name is deliberately left as Qt makes it, and why.
struct Exception
{
    // "*" matches every window; any other value matches each window label that begins with it.
    const char* window;
    // Compared in full with the control's objectName; the match is case sensitive.
    const char* objectName;
    // Read by no code; it only documents the entry.
    const char* reason;
};

// An empty table would make isException always false, so every Qt-made part would be reported as a
// fault.
const Exception Exceptions[] = {
    // Qt's own parts of composite controls: the reader names the control they belong to.
    {"*", "qt_spinbox_lineedit", "the edit field inside a spin box takes the spin box's name"},
    {"*", "qt_scrollarea_viewport", "the viewport of a scrolled view is announced through the view"},
};

// True when some entry's objectName equals the control's and its window is "*" or a prefix of
// `window`. The first matching entry ends the search.
bool isException(const QString& window, const QWidget* control)
{
    for (const Exception& e : Exceptions) {
        const bool windowMatches = QLatin1String(e.window) == QLatin1String("*") || window.startsWith(e.window);
        if (windowMatches && control->objectName() == QLatin1String(e.objectName))
            return true;
    }
    return false;
}

// Turns a caption into the words a reader speaks. Doubled ampersands are parked as \x01 so that
// removing single ones keeps them. For example, "Save && &Quit" becomes "Save \x01 Quit" and then
// "Save & Quit".
QString withoutAccelerator(QString text)
{
    text.replace(QLatin1String("&&"), QLatin1String("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return text.trimmed();
}

/// A name that is a single character or a single prosign such as "[CT]" tells a listener nothing.
bool isOneGlyph(const QString& name)
{
    // Compiled once per process. It matches only a whole name of upper-case letters in square or
    // angle brackets, so "[CT]" and "<AR>" match but "[ct]" and "[CT] x" do not.
    static const QRegularExpression prosign(QStringLiteral("^(\\[[A-Z]+\\]|<[A-Z]+>)$"));
    // simplified() collapses the surrounding blanks, so " e " counts as one glyph. An empty or
    // blank name also returns true, but namingFaults reports it as nameless first.
    const QString bare = name.simplified();
    return bare.size() <= 1 || prosign.match(bare).hasMatch();
}

/// Every English text of the table that is no German text too, without accelerators. Such a text in the
/// German interface is an untranslated name.
std::set<QString> englishOnlyTexts(const TextResources& texts)
{
    // Text numbers below 10000 form the German set. The loop below reads 10000 to 19999 as
    // English, each paired with the German text 10000 lower.
    std::set<QString> german;
    for (int number : texts.numbers()) {
        if (number < 10000)
            german.insert(withoutAccelerator(texts.LoadText(number, 0)));
    }
    std::set<QString> found;
    for (int number : texts.numbers()) {
        // Numbers of 20000 and above, and the German ones, have no twin in this scheme and are
        // skipped.
        if (number < 10000 || number >= 20000)
            continue;
        const QString english = withoutAccelerator(texts.LoadText(number, 0));
        // For example, English text 10042 is compared with German text 42.
        const QString twin = withoutAccelerator(texts.LoadText(number - 10000, 0));
        // Short texts ("OK", "Sp.") and numbers are the same word in either language.
        if (english != twin && english.size() > 3 && !german.count(english))
            found.insert(english);
    }
    // Empty when every English text also appears among the German ones, which turns the English
    // check into a no-op.
    return found;
}

/// The controls on `root` as shown now that the keyboard reaches but a screen reader cannot name usefully.
QStringList namingFaults(QWidget* root, const QString& where, const std::set<QString>* englishOnly)
{
    QStringList lines;
    // findChildren searches recursively, so nested controls are checked too. Only controls visible
    // within `root` that can take focus count.
    for (QWidget* control : root->findChildren<QWidget*>()) {
        if (!control->isVisibleTo(root) || control->focusPolicy() == Qt::NoFocus || isException(where, control))
            continue;
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(control);
        // A control with no interface cannot be named at all, so the later checks are skipped for
        // it.
        if (!iface) {
            lines.append(QStringLiteral("%1: %2 has no accessible interface").arg(where, control->objectName()));
            continue;
        }
        const QString name = iface->text(QAccessible::Name);
        // Class and parent name are added because many Qt-made parts share one objectName.
        const QString id = QStringLiteral("%1: %2 (%3 in %4)")
                               .arg(where, control->objectName(), QLatin1String(control->metaObject()->className()),
                                    control->parentWidget() ? control->parentWidget()->objectName() : QString());
        // The else-if chain reports only the first naming fault of a control: missing, one glyph,
        // then English in German.
        if (name.trimmed().isEmpty())
            lines.append(id + QStringLiteral(" has no name"));
        else if (isOneGlyph(name))
            lines.append(QStringLiteral("%1 is named only \"%2\"").arg(id, name));
        else if (englishOnly && englishOnly->count(name.trimmed()))
            lines.append(QStringLiteral("%1 is named in English: \"%2\"").arg(id, name));
        // Kept apart from the chain, so a combo box can get a second line when its name is only
        // its current item. An empty combo is exempt.
        if (auto* combo = qobject_cast<QComboBox*>(control);
            combo && combo->count() > 0 && name == combo->currentText())
            lines.append(QStringLiteral("%1 is named by its content \"%2\"").arg(id, name));
    }
    // An empty list means the page has no naming faults.
    return lines;
}

/// The controls on `root` whose hint the reader does not offer as their description.
QStringList descriptionFaults(QWidget* root, const QString& where)
{
    // Unlike namingFaults, this checks hidden and unfocusable controls too, since each of them
    // carries its hint.
    QStringList lines;
    for (QWidget* control : root->findChildren<QWidget*>()) {
        // Controls with an empty hint are not checked.
        const QString shownHint = hint(control);
        // Qt reads a tab strip as its current tab, with no description of the strip.
        if (shownHint.isEmpty() || qobject_cast<QTabBar*>(control))
            continue;
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(control);
        // A missing interface is reported as a missing description.
        if (!iface || iface->text(QAccessible::Description) != shownHint)
            lines.append(QStringLiteral("%1: %2 lacks its hint as description").arg(where, control->objectName()));
    }
    // One line per faulty control; the caller keeps any duplicates.
    return lines;
}

} // namespace

// Built on test::MainWindowTest, which supplies m_window, m_engine, control(), switchLanguage()
// and clickTab().
class TestAccessibility : public test::MainWindowTest
{
    Q_OBJECT

private slots:
    // Each test function, and each of its data rows, starts from a newly opened window.
    void init();
    // Closes that window, so settings such as expert mode or the language do not carry into the
    // next row.
    void cleanup();
    void everyControlHasANameInTheInterfaceLanguage_data();
    void everyControlHasANameInTheInterfaceLanguage();
    void hintsAreDescriptionsAlsoWhenBubbleHelpIsOff_data();
    void hintsAreDescriptionsAlsoWhenBubbleHelpIsOff();
    void controlsAreRenamedWithTheLanguage_data();
    void controlsAreRenamedWithTheLanguage();
    void valueLabelsAreReadWithWhatTheyCount_data();
    void valueLabelsAreReadWithWhatTheyCount();
    void previewNameSaysWhatTheButtonPlays_data();
    void previewNameSaysWhatTheButtonPlays();
    void keysReachWhatHasNoLetter_data();
    void keysReachWhatHasNoLetter();
    void keysChoosePages_data();
    void keysChoosePages();
    void runStatesAreAnnounced_data();
    void runStatesAreAnnounced();
};

void TestAccessibility::init()
{
    openWindow();
}

void TestAccessibility::cleanup()
{
    closeWindow();
}

void TestAccessibility::everyControlHasANameInTheInterfaceLanguage_data()
{
    QTest::addColumn<Tongue>("first");
    QTest::addColumn<Tongue>("tongue");
    QTest::addColumn<bool>("expert");
    // Each row switches the language twice, so every name shown has been renamed at least once.
    QTest::newRow("English") << Tongue::German << Tongue::English << false;
    QTest::newRow("English, expert mode") << Tongue::German << Tongue::English << true;
    QTest::newRow("German") << Tongue::English << Tongue::German << false;
    QTest::newRow("German, expert mode") << Tongue::English << Tongue::German << true;
}

void TestAccessibility::everyControlHasANameInTheInterfaceLanguage()
{
    QFETCH(Tongue, first);
    QFETCH(Tongue, tongue);
    QFETCH(bool, expert);
    switchLanguage(first);
    switchLanguage(tongue);
    control<QCheckBox>(QStringLiteral("ckbExpert"))->setChecked(expert);

    // Built from the window's own text table, so it follows that table's contents.
    const std::set<QString> englishOnly = englishOnlyTexts(m_window->texts());
    // The English-only check applies only when German is the interface language.
    const std::set<QString>* english = tongue == Tongue::German ? &englishOnly : nullptr;
    QStringList lines;
    // Visits each window and, inside it, each notebook page in turn. The second lambda adds each
    // page's faults to the shared list.
    test::forEveryWindow(*m_window, true, [&](QWidget* window, const QString& name) {
        test::forEveryPage(window, name,
                           [&](QWidget* shown, const QString& where) { lines += namingFaults(shown, where, english); });
    });
    // The same control can be reported from more than one page, and one line each is enough.
    lines.removeDuplicates();
    // Also prints the full list to the test log, beside the message QVERIFY2 gives.
    if (!lines.isEmpty())
        qWarning().noquote() << lines.join(QLatin1Char('\n'));
    QVERIFY2(lines.isEmpty(), qPrintable(lines.join(QLatin1Char('\n'))));
}

void TestAccessibility::hintsAreDescriptionsAlsoWhenBubbleHelpIsOff_data()
{
    QTest::addColumn<bool>("hintsShown");
    QTest::newRow("bubble help on") << true;
    QTest::newRow("bubble help off") << false;
}

void TestAccessibility::hintsAreDescriptionsAlsoWhenBubbleHelpIsOff()
{
    QFETCH(bool, hintsShown);
    // German is used so that the hints are the translated ones.
    switchLanguage(Tongue::German);
    // Whether hints are shown as bubbles must not change what the reader offers. Both rows expect
    // the same empty fault list.
    m_window->language().setHintsShown(hintsShown);
    QStringList lines;
    test::forEveryWindow(*m_window, true,
                         [&](QWidget* window, const QString& name) { lines += descriptionFaults(window, name); });
    if (!lines.isEmpty())
        qWarning().noquote() << lines.join(QLatin1Char('\n'));
    QVERIFY2(lines.isEmpty(), qPrintable(lines.join(QLatin1Char('\n'))));
}

void TestAccessibility::controlsAreRenamedWithTheLanguage_data()
{
    QTest::addColumn<Tongue>("tongue");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("name");
    // Lesson 1 brings e, l, v, 0 and the start signal.
    QTest::newRow("letter, English") << Tongue::English << "btnChr1"
                                     << "Preview of the letter e";
    QTest::newRow("letter, German") << Tongue::German << "btnChr1"
                                    << "Vorschau des Buchstabens e";
    QTest::newRow("digit, German") << Tongue::German << "btnChr4"
                                   << "Vorschau der Ziffer 0";
    QTest::newRow("prosign, English") << Tongue::English << "btnChr5"
                                      << "Preview of the start signal";
    QTest::newRow("prosign, German") << Tongue::German << "btnChr5"
                                     << "Vorschau des Spruchanfangs";
    QTest::newRow("set box, English") << Tongue::English << "cmbBu"
                                      << "Letters";
    QTest::newRow("set box, German") << Tongue::German << "cmbSonderZ"
                                     << "Betriebszeichen";
    QTest::newRow("check box by its label, German") << Tongue::German << "ckbHint"
                                                    << "Bedienungstipps anzeigen";
    QTest::newRow("spin edit, German") << Tongue::German << "spnTon"
                                       << "Ton (Hz)";
    QTest::newRow("key picture, German") << Tongue::German << "Image2"
                                         << "Morsetaste";
}

void TestAccessibility::controlsAreRenamedWithTheLanguage()
{
    QFETCH(Tongue, tongue);
    QFETCH(QString, control);
    QFETCH(QString, name);
    // Switching away first shows that the name follows the language, not just the first one shown.
    switchLanguage(tongue == Tongue::German ? Tongue::English : Tongue::German);
    switchLanguage(tongue);
    // `this->` is needed because the QString `control` fetched above hides the member function.
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(this->control(control));
    QVERIFY(iface);
    QCOMPARE(iface->text(QAccessible::Name), name);
}

void TestAccessibility::valueLabelsAreReadWithWhatTheyCount_data()
{
    QTest::addColumn<Tongue>("tongue");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("name");
    QTest::newRow("characters, English") << Tongue::English << "lblZeichenZahl"
                                         << "42"
                                         << "Characters: 42";
    QTest::newRow("characters, German") << Tongue::German << "lblZeichenZahl"
                                        << "42"
                                        << "Zeichen: 42";
    QTest::newRow("groups, English") << Tongue::English << "lblGruppenZahl"
                                     << "7"
                                     << "Groups: 7";
    QTest::newRow("seconds, German") << Tongue::German << "lblZeit"
                                     << "60"
                                     << "Sekunden: 60";
    QTest::newRow("actual speed, English") << Tongue::English << "lblBpmIst"
                                           << "61"
                                           << "WpM (actual speed): 61";
}

void TestAccessibility::valueLabelsAreReadWithWhatTheyCount()
{
    QFETCH(Tongue, tongue);
    QFETCH(QString, label);
    QFETCH(QString, shown);
    QFETCH(QString, name);
    switchLanguage(tongue);
    auto* value = control<QLabel>(label);
    // The label shows only the number. The name must add what it counts, while Value keeps the
    // bare number, for example shown "42" gives the name "Characters: 42".
    value->setText(shown);
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(value);
    QVERIFY(iface);
    QCOMPARE(iface->text(QAccessible::Name), name);
    QCOMPARE(iface->text(QAccessible::Value), shown);
    QCOMPARE(iface->role(), QAccessible::StaticText);
}

void TestAccessibility::previewNameSaysWhatTheButtonPlays_data()
{
    QTest::addColumn<Tongue>("tongue");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("name");
    QTest::newRow("letter") << Tongue::English << "e"
                            << "Preview of the letter e";
    QTest::newRow("letter with a mark") << Tongue::German << QStringLiteral("ä")
                                        << QStringLiteral("Vorschau des Buchstabens ä");
    QTest::newRow("digit") << Tongue::English << "0"
                           << "Preview of the digit 0";
    QTest::newRow("sign") << Tongue::German << "/"
                          << "Vorschau des Zeichens /";
    QTest::newRow("start signal, English notation") << Tongue::English << "[CT]"
                                                    << "Preview of the start signal";
    QTest::newRow("start signal, German notation") << Tongue::German << "[KA]"
                                                   << "Vorschau des Spruchanfangs";
    QTest::newRow("angle brackets") << Tongue::English << "<AR>"
                                    << "Preview of the end of message";
    QTest::newRow("end of work") << Tongue::German << "[SK]"
                                 << "Vorschau des Verkehrsendes";
    QTest::newRow("wait") << Tongue::English << "[AS]"
                          << "Preview of the wait signal";
    QTest::newRow("understood") << Tongue::English << "[VE]"
                                << "Preview of the understood signal";
    QTest::newRow("no character") << Tongue::English << " "
                                  << "";
}

void TestAccessibility::previewNameSaysWhatTheButtonPlays()
{
    QFETCH(Tongue, tongue);
    QFETCH(QString, caption);
    QFETCH(QString, name);
    // Uses the built-in text table rather than the window's, so the name is checked without any
    // window state.
    TextResources texts = TextResources::builtIn();
    texts.setLanguage(tongue == Tongue::German ? Language::German : Language::English);
    QCOMPARE(previewName(caption, texts), name);
}

void TestAccessibility::keysReachWhatHasNoLetter_data()
{
    QTest::addColumn<Tongue>("tongue");
    QTest::addColumn<bool>("expert");
    QTest::addColumn<int>("page");
    QTest::addColumn<QKeyCombination>("key");
    QTest::addColumn<QString>("control");
    QTest::addColumn<bool>("acts");
    QTest::newRow("Exit") << Tongue::English << false << 0 << (Qt::ControlModifier | Qt::Key_Q) << "btnExit" << true;
    QTest::newRow("Expert mode") << Tongue::German << false << 0 << (Qt::ControlModifier | Qt::Key_E) << "ckbExpert"
                                 << true;
    QTest::newRow("Reset in expert mode")
        << Tongue::English << true << 0 << (Qt::ControlModifier | Qt::Key_R) << "btnResetRhythm" << true;
    QTest::newRow("Reset hidden") << Tongue::English << false << 0 << (Qt::ControlModifier | Qt::Key_R)
                                  << "btnResetRhythm" << false;
    QTest::newRow("timbre, English") << Tongue::English << false << 4 << (Qt::AltModifier | Qt::Key_I) << "rbtTon3"
                                     << true;
    QTest::newRow("timbre, German") << Tongue::German << false << 4 << (Qt::AltModifier | Qt::Key_L) << "rbtTon3"
                                    << true;
}

void TestAccessibility::keysReachWhatHasNoLetter()
{
    QFETCH(Tongue, tongue);
    QFETCH(bool, expert);
    QFETCH(int, page);
    QFETCH(QKeyCombination, key);
    QFETCH(QString, control);
    QFETCH(bool, acts);
    switchLanguage(tongue);
    // `this->` again because the fetched `control` string hides the member function.
    this->control<QCheckBox>(QStringLiteral("ckbExpert"))->setChecked(expert);
    // Opens the page that holds the target before the key is sent.
    clickTab(page);
    m_window->activateWindow();
    // Key clicks reach shortcuts only once the window is active, so the test waits for that first.
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    auto* target = this->control<QAbstractButton>(control);
    // Exit would close the window; what matters is that the key presses the button.
    if (control == QLatin1String("btnExit"))
        target->disconnect();
    QSignalSpy clicked(target, &QAbstractButton::clicked);
    QTest::keyClick(m_window.get(), key.key(), key.keyboardModifiers());
    // A group's letter moves the focus to its chosen button, the others click.
    const bool focused = target->hasFocus() && qobject_cast<QRadioButton*>(target);
    // With `acts` false, as in "Reset hidden", neither a click nor a focused radio button may come
    // from the key.
    QCOMPARE(clicked.count() == 1 || focused, acts);
}

void TestAccessibility::keysChoosePages_data()
{
    QTest::addColumn<int>("digit");
    QTest::addColumn<int>("page");
    QTest::newRow("Ctrl+1 Main") << 1 << 0;
    QTest::newRow("Ctrl+4 Character Set") << 4 << 3;
    QTest::newRow("Ctrl+5 Preferences") << 5 << 4;
}

void TestAccessibility::keysChoosePages()
{
    QFETCH(int, digit);
    QFETCH(int, page);
    // Starts on page 1, so Ctrl+1 must visibly move back to page 0.
    clickTab(1);
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    // Key_0 + digit gives Key_1 to Key_9. In the rows, digit d selects page index d − 1, for
    // example Ctrl+5 gives page 4.
    QTest::keyClick(m_window.get(), Qt::Key(Qt::Key_0 + digit), Qt::ControlModifier);
    QCOMPARE(control<QTabBar>(QStringLiteral("tabTabSet"))->currentIndex(), page);
}

void TestAccessibility::runStatesAreAnnounced_data()
{
    QTest::addColumn<Tongue>("tongue");
    QTest::addColumn<QStringList>("told");
    QTest::newRow("English") << Tongue::English
                             << QStringList{"Run going", "Run paused", "Run going", "Run paused", "Run ended"};
    QTest::newRow("German") << Tongue::German
                            << QStringList{QStringLiteral("Übung läuft"), QStringLiteral("Übung angehalten"),
                                           QStringLiteral("Übung läuft"), QStringLiteral("Übung angehalten"),
                                           QStringLiteral("Übung beendet")};
}

void TestAccessibility::runStatesAreAnnounced()
{
    QFETCH(Tongue, tongue);
    QFETCH(QStringList, told);
    switchLanguage(tongue);
    auto* announcer = m_window->findChild<Announcer*>();
    QVERIFY(announcer);
    QSignalSpy spoken(announcer, &Announcer::announced);
    auto* start = control<QPushButton>(QStringLiteral("btnStart"));
    auto* abort = control<QPushButton>(QStringLiteral("btnFertig"));
    // Polls the engine until it reaches `state`. It returns false if the state is not reached,
    // which fails the QVERIFY below.
    const auto waitFor = [this](SessionState state) {
        return test::waitUntil([this, state] { return m_engine->sessionState() == state; });
    };
    // Each press of the start button toggles the run. Four presses give running, paused, running,
    // paused, and the abort button ends the run.
    start->click();
    QVERIFY(waitFor(SessionState::Running));
    start->click();
    QVERIFY(waitFor(SessionState::Paused));
    start->click();
    QVERIFY(waitFor(SessionState::Running));
    start->click();
    QVERIFY(waitFor(SessionState::Paused));
    abort->click();
    // Waits until the engine is idle, so the "ended" announcement has been sent before the spy is
    // read.
    QVERIFY(test::waitUntilIdle(*m_engine));
    // The counters changed all the while; only the run's states were told.
    QStringList said;
    // The first argument of each announced signal is the spoken text, taken in the order the
    // signals came.
    for (const QList<QVariant>& call : spoken)
        said.append(call.at(0).toString());
    // A count or wording change in the announcements would fail this comparison.
    QCOMPARE(said, told);
}

QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
