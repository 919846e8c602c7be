/*
 * Checks TextResources, the numbered table of captions, hints and messages. German captions and
 * messages use 1–9999 and German hints 20000–29999, and each English text sits 10000 higher.
 * LoadText adds a language offset (0 for German, 10000 for English) to the number it is given. The
 * built-in table is parsed once in initTestCase, and init gives each test a fresh copy, so
 * language changes never carry over. The fixed number sets pin exactly which numbers the table
 * holds. The parse tests check the file format of a number, a tab and a quoted text with escapes,
 * and they check that an error keeps nothing. Helpers that map a run state, a speed unit or a
 * control kind to text numbers or caption and hint choices are checked as well.
 */
#include "core/text/TextResources.h"

#include "core/text/Cp1252.h"

#include <QFile>
#include <QTemporaryDir>
#include <QRegularExpression>
#include <QTest>

#include <set>

using namespace piltrane;

namespace {

// Run state defined here; startButtonTextNumber and startButtonCaption take it, and
// startButtonCaption_data maps Idle, Running and Paused to 100, 101 and 102.
enum class RunState
{
    Idle,
    Running,
    Paused,
};

// Every caption number the windows use: Tags of captioned controls, their state variants and the lesson
// builder's messages.
const std::set<int> CaptionNumbers = {
    1,    10,   11,   12,   13,   14,   100,  101,  102,  110,  120,  130,  140,  150,  160,  170,  180,
    1010, 1015, 1020, 1030, 1040, 1050, 1100, 1110, 1112, 1116, 1120, 1130, 1140, 1150, 1160, 1170, 1180,
    1190, 1200, 1210, 1220, 1230, 1240, 1300, 1400, 1410, 1420, 1430, 1440, 1450, 1451, 1460, 1461, 1490,
    1600, 1610, 1620, 1630, 1640, 1650, 1660, 1670, 2010, 2020, 2025, 2030, 2510, 2520, 2530, 2540, 2550,
    2560, 2600, 3010, 3020, 3030, 3040, 3050, 3060, 3100, 3200, 3300, 3305, 4050, 4051, 5100, 5110, 5120,
    5130, 5135, 5140, 5150, 5160, 5170, 5180, 5185, 5190, 5230, 6000, 6001, 6010, 6020, 6030, 6040, 6050,
    6070, 6080, 6100, 6101, 6110, 6120, 6130, 6140, 6150, 6500, 6510, 6520, 6530, 6540, 6550,
};

// Our own messages beyond the controls' captions.
const std::set<int> OwnTextNumbers = {
    9000, 9010, 9011, 9100, 9200, 9201, 9202, 9203, 9204, 9210, 9211, 9220, 9221, 9400, 9600, 9800, 9801,
    // practice audio and band conditions
    9802, 9803, 9804, 9805, 9806, 9807, 9808, 9809, 9810, 9811, 9812, 9813, 9814, 9815, 9816, 9817, 9820, 9821, 9822,
    9823, 9824, 9825, 9826, 9827, 9828, 9829, 9830, 9831, 9832, 9920, 9921, 9922, 9923, 9924, 9925, 9926, 9927, 9928,
    9929,
    // the hand's keying among the band conditions
    9930, 9931, 9932, 9933,
    // settings and lesson file failures
    9860, 9861, 9862, 9863, 9864, 9865, 9866, 9867,
    // help, About, replacing and printing into files
    9880, 9881, 9882, 9883, 9884, 9885, 9886, 9887, 9888, 9889, 9890,
    // the copy check
    9601, 9602, 9604, 9605, 9606, 9607, 9608, 9609, 9610, 9611, 9612, 9613, 9614, 9615, 9616, 9617, 9618, 9619, 9620,
    9621, 9622, 9623, 9624, 9625, 9626, 9630, 9631, 9633, 9634, 9635, 9636, 9637, 9638, 9639, 9640, 9641, 9642, 9643,
    9650, 9651, 9652, 9660, 9661, 9662, 9663, 9664, 9665,
    // runs kept while the history cannot take them
    9840, 9841, 9842, 9843,
    // the progress plots' speed in words per minute
    9980,
    // a finished audio export
    9981, 9982, 9983,
    // what a screen reader says for controls without a caption of their own
    9401, 9402, 9403, 9404, 9405, 9406, 9407, 9408, 9410, 9411, 9412, 9413, 9414, 9415, 9416, 9417, 9418, 9419, 9420,
    9421, 9422, 9423, 9424, 9425, 9426, 9427, 9428, 9430, 9431, 9432, 9433, 9434, 9435, 9436, 9437, 9438, 9439, 9440,
    9441, 9442, 9443, 9444, 9445, 9446, 9447, 9450, 9451, 9452, 9454, 9455, 9456, 9458, 9460, 9461, 9470, 9471, 9472,
    9473, 9480, 9481, 9482, 9483, 9484, 9490, 9491, 9492,
    // generating practice text in the editor
    9950, 9951, 9952, 9953, 9954, 9955, 9956, 9957, 9958, 9959, 9960, 9961, 9962, 9963, 9964, 9965, 9966, 9967,
    // what the learner hears, outside expert mode
    9700, 9701, 9702, 9703, 9704, 9705, 9706,
    // the practice mode chosen by the program
    9710, 9711, 9712, 9713, 9714,
    // an action that cannot act says why
    9720, 9721, 9722};

// The controls that have a bubble hint, by German hint number.
const std::set<int> HintNumbers = {
    20010,
    20100,
    20110,
    20120,
    20152,
    20162,
    20170,
    20172,
    20182,
    21015,
    21020,
    21030,
    21040,
    21045,
    21110,
    21114,
    21118,
    21120,
    21130,
    21140,
    21150,
    21162,
    21170,
    21180,
    21190,
    21192,
    21195,
    21200,
    21210,
    21220,
    21230,
    21235,
    21240,
    21302,
    21410,
    21415,
    21420,
    21430,
    21440,
    21450,
    21460,
    21495,
    21612,
    21622,
    21632,
    21642,
    21650,
    21655,
    21660,
    21670,
    22030,
    22040,
    22510,
    22520,
    22530,
    22540,
    22550,
    22560,
    23100,
    23200,
    23300,
    23305,
    25120,
    25121,
    25140,
    // the copy check
    29600,
    29603,
    29604,
    29605,
    29607,
    29609,
    // generating practice text in the editor
    29950,
    29960,
};

// What one set has and the other lacks, for a readable failure message.
QString difference(const std::set<int>& actual, const std::set<int>& expected)
{
    // std::set iterates in ascending order, so both lists come out sorted.
    QStringList extra;
    QStringList missing;
    for (int number : actual)
        if (!expected.contains(number))
            extra.append(QString::number(number));
    for (int number : expected)
        if (!actual.contains(number))
            missing.append(QString::number(number));
    // For actual {1, 2} and expected {2, 3}, this gives "unexpected: 1; missing: 3".
    return QStringLiteral("unexpected: %1; missing: %2").arg(extra.join(u' '), missing.join(u' '));
}

bool isGermanNumber(int number)
{
    // German numbers are 1–9999 and 20000–29999; for example 1610 is German and its English
    // counterpart is 11610.
    return (number >= 1 && number <= 9999) || (number >= 20000 && number <= 29999);
}

bool isEnglishNumber(int number)
{
    // English numbers are the German ones plus 10000, so 10000 itself and 0 belong to neither
    // language.
    return (number >= 10001 && number <= 19999) || (number >= 30000 && number <= 39999);
}

} // namespace

// Registers both enums with the meta-type system so QTest columns can hold them.
Q_DECLARE_METATYPE(RunState)
Q_DECLARE_METATYPE(piltrane::ControlKind)

class TestTextResources : public QObject
{
    Q_OBJECT

private:
    // Replaced with a fresh copy of the built-in table before every test, so setLanguage calls in
    // one slot do not affect the next.
    TextResources m_texts;

private slots:
    void initTestCase();
    void init();

    void builtInTableLoads();
    void texts_data();
    void texts();
    void missingTextIsEmpty_data();
    void missingTextIsEmpty();
    void languageOffset_data();
    void languageOffset();
    void defaultLanguageIsEnglish();
    void textForAndHintForFollowTheLanguage();

    void numbersAreInRangeAndPaired();
    void textsFollowOneWritingConvention_data();
    void textsFollowOneWritingConvention();
    void germanCaptionNumbersAreTheCaptionedTags();
    void germanHintNumbersAreTheHintedTags();
    void everyTextIsWindows1252AndUncut();

    void startButtonCaption_data();
    void startButtonCaption();
    void speedCaptions_data();
    void speedCaptions();
    void tabCaptions();
    void textAssignment_data();
    void textAssignment();

    void longTextIsCut();
    void parseAcceptsFormat();
    void parseRejectsBadInput_data();
    void parseRejectsBadInput();
    void readFileReportsMissingFile();
};

void TestTextResources::initTestCase()
{
    // Parses the built-in table once; a failure shows the parser's error text and stops the whole
    // run here.
    const TextTableParse loaded = TextResources::loadBuiltIn();
    QVERIFY2(loaded.ok(), qPrintable(loaded.error));
}

void TestTextResources::init()
{
    // builtIn() hands out the table loaded above, set to its default language.
    m_texts = TextResources::builtIn();
}

void TestTextResources::builtInTableLoads()
{
    // The resource lives in a static library: this fails when its object file is not linked in.
    QVERIFY(!m_texts.isEmpty());
    // Offset 0 reads number 1 exactly as stored.
    QCOMPARE(m_texts.LoadText(1, 0), QStringLiteral("Piltrane 2.0"));
}

// Each row pins the German text at its number and the English text 10000 higher, including
// accelerators, padding spaces, newlines and the ellipsis character. The row names are only
// labels.
void TestTextResources::texts_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("german");
    QTest::addColumn<QString>("english");

    // The literals are UTF-8, so they are converted explicitly for umlauts, the ellipsis and
    // typographic quotes to compare as QStrings.
    auto row = [](const char* name, int number, const char* german, const char* english) {
        QTest::newRow(name) << number << QString::fromUtf8(german) << QString::fromUtf8(english);
    };
    row("window caption", 1, "Piltrane 2.0", "Piltrane 2.0");
    row("first tab", 10, "&CW", "&Main");
    row("tab without English accelerator", 13, "Zeichen&vorrat", "Character Set");
    row("start", 100, "&Start", "&Start");
    row("continue", 102, "Fort&setzen", "Continue");
    row("abort", 110, "Abbruch", "Stop");
    row("about with umlaut", 140, "Über…", "About…");
    row("tone", 150, "Ton (H&z):", "Tone (H&z):");
    row("group box padded with spaces", 1010, " Kenntnisstand / Zeichenvorrat ", " Skill level / set of characters ");
    // The German text keeps its two spaces; the English one is shorter and has none.
    row("double space", 1112, "Länge:  von", "Length:");
    row("five-letter groups", 1170, "Fünfergruppen - nur &Buchstaben", "Groups - &letters only");
    row("editor text", 1190, "Klar&text (Editor) ab Wort", "&Editor-text starting with word #");
    row("actual speed in wpm", 1461, "WpM (Ist)", "WpM (actual speed)");
    row("accelerator on umlaut", 1620, "Strichl&änge:", "&Dashes:");
    row("prosign legend as the Check page names them", 3060,
        "(Darstellung: >=[KA] +=[AR] *=[SK] %=[VE] &=[AS] ~=Irrung)",
        "(Prosign replacements: >=[CT] +=[AR] *=[SK] %=[VE] &=[AS] ~=Error ==[BT])");
    // Here only the English text has a trailing space, and the comparison keeps it.
    row("set 2 trailing space in English only", 3200, " Zeichenmenge 2", " Set of chars #2 ");
    row("three-line label", 5135, "Farnsworth-\nGeschwindigkeit\nGrundeinstellung",
        "Farnsworth\nspeed\nstandard setting");
    row("umlauts in both languages", 5140, "  ä=ae, ö=oe, ü=ue", "  ä=ae, ö=oe, ü=ue");
    row("different accelerators", 5190, "&Deutsch", "De&utsch");
    row("lesson builder caption", 6001, "Lektionen-Editor", "Lesson Builder");
    row("lesson builder help", 6080,
        "Linksklick auf *graues* Zeichen fügt es ausgewählter Lektion hinzu.\nRechtsklick:\n-in Zeichentabelle "
        "entfernt schwarzes Zeichen aus Lektionentabelle\n-in Lektionentabelle löscht Feld\n-an gleicher Stelle "
        "macht letzte Aktion rückgängig.",
        "Left-clicking on a *gray* character adds it to selected lesson.\nRight-clicking:\n-on a black character "
        "in char table deletes it from lesson table\n-on lesson table clears field\n-on the same spot once again "
        "undoes last action.");
    row("scandinavian mended", 6101, "Skandinavisch", "Scandinavian");
    row("error heading", 6500, "\nFehler:\n\n", "\nError:\n\n");
    row("column error", 6530, "Höchstlänge überschritten (max. 3 Zeichen pro Spalte).\n",
        "Not more than 3 characters per column allowed.\n");
    row("unknown error", 6550, "Unbekannter Fehler.\n", "Unknown error.\n");

    row("tab strip hint", 20010,
        "CW: Hauptseite  --  Kontrolle: Protokoll des ausgegebenen Textes  --  Editor: Klartext eingeben/laden\n"
        "Zeichenvorrat: auszugebende Zeichen auswählen",
        "Check: look up the text that was sent up to now  --  Editor: type in the text for plain text mode or load "
        "it from file\nCharacter Set: Select which characters are known to the program");
    row("start hint", 20100, "Ausgabe\nstarten/anhalten/fortsetzen", "Start/pause/continue practice");
    row("speed variation hint", 20170,
        "Automatische Tempoänderung zulassen:\n - nicht markiert: aus\n - grau: einmalig\n - markiert: "
        "kontinuierlich",
        "Automatic speed variation:\n - unchecked: off\n - grayed: once\n - checked: continuously");
    row("variationn mended", 20172, "Tempo automatisch erhöhen/verringern\nauf max./min. …",
        "Automatic speed variation\nto max./min. …");
    row("mmaximal mended", 21118, "Gruppenlänge maximal\n(Doppelklick = Fünfergruppen)",
        "Group length not more than … characters\n(double click = 5)");
    row("quotes", 21120, "Aus Zeichenvorrat 1\n(einstellen in Register \"Zeichenvorrat\")",
        "Characters from set #1\n(register \"Character Set\")");
    row("witout mended", 21230, "Direktausgabe aus Textdatei", "Practice from file without opening the file in editor");
    row("echo hint", 21410,
        "Mitlesen:\n - nicht markiert: aus\n - grau: Ausgabe nach jedem Wort\n - markiert: jedes Zeichen sofort "
        "ausgeben",
        "Show sent characters:\n - unchecked: don't show sent character\n - grayed: show character after word is "
        "complete\n - checked: show sent character immediately");
    row("space after line break", 21650,
        "Bei einem Tempo unterhalb des hier eingestellten\nnur Pausen verlängern,\nTempo der Zeichen bleibt "
        "konstant\n(Anfänger: eingeschaltet lassen; außerhalb des\nExpertenmodus ist es immer eingeschaltet)",
        "When checked, at speeds lower than the selected one,\nonly character and word spacing\n is increased; the "
        "speed of the character itself remains constant\n(beginners: leave it checked; outside expert mode\nit is "
        "always on)");
    // Expert mode and Farnsworth spacing give a beginner one advice: expert mode off, Farnsworth spacing on.
    row("rhyhtm mended", 21670,
        "Ermöglicht individuelle Rhythmus-Einstellungen\nfür das Training hoher Tempi.\nAnfänger: ausgeschaltet "
        "lassen – dann gilt Farnsworth\nmit der Grundeinstellung der Seite „Einstellungen“.",
        "Enables rhythm settings of your own\nfor high-speed practice.\nBeginners: leave it off – Farnsworth "
        "spacing then applies\nat the standard speed of the Preferences page.");
    row("unclosed bracket", 22030, "Anzeige aktualisieren",
        "Refresh display\n(display is not automatically refreshed\nduring practice)");
    row("quotes in both", 22560, "\"Laden\" und \"Anpassen\" abbrechen", "Cancel \"Open\" and \"Standard\" mode");
    row("hint switch", 25121, "Bedienungstipps ausschalten", "Switch off bubble help");
    row("German exit word", 120, "Beenden", "Exit");
    row("German reset word", 1660, "Standard", "Reset");
    row("save opens a dialog in both", 2010, "S&peichern…", "S&ave…");
    row("dont't mended", 25140, "Sonderzeichen für deutsche Umlaute ausschalten",
        "Don't use special characters for German umlauts");
}

void TestTextResources::texts()
{
    QFETCH(int, number);
    QFETCH(QString, german);
    QFETCH(QString, english);

    // The same number reaches English through offset 10000, and both the German and the English
    // entries must exist.
    QCOMPARE(m_texts.LoadText(number, 0), german);
    QCOMPARE(m_texts.LoadText(number, 10000), english);
    QVERIFY(m_texts.contains(number));
    QVERIFY(m_texts.contains(number + 10000));
}

// Numbers with no text, each read at offset 0 or 10000; every one must give an empty string.
void TestTextResources::missingTextIsEmpty_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<int>("offset");

    QTest::newRow("tag 0, German") << 0 << 0;
    QTest::newRow("tag 0, English") << 0 << 10000;
    QTest::newRow("lblWort") << 1195 << 0;
    QTest::newRow("pnlDateiName") << 1235 << 10000;
    QTest::newRow("pnlOutput") << 1415 << 0;
    QTest::newRow("btnChr") << 1495 << 10000;
    QTest::newRow("ckbHint caption") << 5121 << 0;
    QTest::newRow("spin edit caption") << 162 << 10000;
    // A label tag with HintNumberOffset added; HintNumbers holds 21612 but not 21610, so no hint
    // exists.
    QTest::newRow("label without hint") << 1610 + HintNumberOffset << 0;
    QTest::newRow("state variant without hint") << 1451 + HintNumberOffset << 10000;
    QTest::newRow("negative") << -100 << 0;
    QTest::newRow("beyond the table") << 40000 << 0;
    // Both values are at the top of their range; the lookup must still find nothing and must not
    // fail.
    QTest::newRow("largest number and offset") << 65535 << 65535;
    // Offset 5 turns 100 into 105, which is not among CaptionNumbers, so the result is empty.
    QTest::newRow("odd offset") << 100 << 5;
}

void TestTextResources::missingTextIsEmpty()
{
    QFETCH(int, number);
    QFETCH(int, offset);

    const QString text = m_texts.LoadText(number, static_cast<quint16>(offset));
    QVERIFY(text.isEmpty());
    // A default-constructed TextResources holds an empty table, and every lookup in it is empty
    // too.
    QVERIFY(TextResources().LoadText(number, static_cast<quint16>(offset)).isEmpty());
}

void TestTextResources::languageOffset_data()
{
    QTest::addColumn<int>("offset");
    QTest::addColumn<bool>("english");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("continueCaption");

    // LoadText(n) without an offset adds the current language offset to n.
    QTest::newRow("German") << 0 << false << QStringLiteral("&Start") << QStringLiteral("Fort&setzen");
    QTest::newRow("English") << 10000 << true << QStringLiteral("&Start") << QStringLiteral("Continue");
    // A stored value the program never writes still counts as English, but finds other numbers.
    QTest::newRow("odd stored value") << 1 << true << QStringLiteral("Pau&se") << QString();
}

void TestTextResources::languageOffset()
{
    QFETCH(int, offset);
    QFETCH(bool, english);
    QFETCH(QString, start);
    QFETCH(QString, continueCaption);

    // With offset 1, LoadText(100) reads 101, "Pau&se", and LoadText(102) reads 103, which has no
    // entry and gives an empty string.
    m_texts.setLanguageOffset(static_cast<quint16>(offset));
    QCOMPARE(int(m_texts.languageOffset()), offset);
    QCOMPARE(m_texts.EnglishActive(), english);
    // The free EnglishActive gives the same answer from the raw offset.
    QCOMPARE(EnglishActive(static_cast<quint16>(offset)), english);
    QCOMPARE(m_texts.LoadText(100), start);
    QCOMPARE(m_texts.LoadText(102), continueCaption);
}

void TestTextResources::defaultLanguageIsEnglish()
{
    // Both the built-in copy and a default-constructed table start in English, at offset 10000.
    QCOMPARE(int(m_texts.languageOffset()), 10000);
    QVERIFY(m_texts.EnglishActive());
    QCOMPARE(m_texts.LoadText(10), QStringLiteral("&Main"));
    QCOMPARE(int(TextResources().languageOffset()), 10000);

    m_texts.setLanguage(Language::German);
    QCOMPARE(int(m_texts.languageOffset()), 0);
    QCOMPARE(m_texts.LoadText(10), QStringLiteral("&CW"));
    m_texts.setLanguage(Language::English);
    QCOMPARE(int(m_texts.languageOffset()), 10000);
}

void TestTextResources::textForAndHintForFollowTheLanguage()
{
    // textFor and hintFor with an explicit language ignore the current one. The hint for 1302
    // exists and the one for 1300 does not, matching HintNumbers, which holds 21302 but not 21300.
    QCOMPARE(m_texts.textFor(1300, Language::German), QStringLiteral("Da&uer (Sekunden):"));
    QCOMPARE(m_texts.textFor(1300, Language::English), QStringLiteral("Duration (se&conds):"));
    QCOMPARE(m_texts.hintFor(1302, Language::German), QStringLiteral("Dauer des Durchgangs (Sekunden)"));
    QCOMPARE(m_texts.hintFor(1302, Language::English), QStringLiteral("Select 1 to 3600 seconds"));
    QVERIFY(m_texts.hintFor(1300, Language::German).isEmpty());

    m_texts.setLanguage(Language::German);
    // Without a language argument, hintFor follows the language set last.
    QCOMPARE(m_texts.hintFor(110), QStringLiteral("Ausgabe beenden"));
    m_texts.setLanguage(Language::English);
    QCOMPARE(m_texts.hintFor(110), QStringLiteral("Stop practice"));
}

void TestTextResources::numbersAreInRangeAndPaired()
{
    // Every number must lie in one of the four ranges and have its other-language partner; for
    // example 21302 needs 31302, and 11610 needs 1610.
    for (int number : m_texts.numbers()) {
        QVERIFY2(isGermanNumber(number) || isEnglishNumber(number),
                 qPrintable(QStringLiteral("%1 is outside the numbering").arg(number)));
        const int counterpart = isGermanNumber(number) ? number + 10000 : number - 10000;
        QVERIFY2(m_texts.contains(counterpart),
                 qPrintable(QStringLiteral("%1 has no counterpart %2").arg(number).arg(counterpart)));
    }
}

void TestTextResources::textsFollowOneWritingConvention_data()
{
    // Each row: a way of writing that the table must not use (a pattern), and the form it uses instead.
    QTest::addColumn<QString>("avoided");
    QTest::addColumn<QString>("used");
    QTest::newRow("ellipsis") << QStringLiteral("\\.\\.\\.") << QString::fromUtf8("…");
    // Speed units: WpM and LpM in English, WpM and BpM in German, whatever the case of the other forms.
    QTest::newRow("words per minute") << QStringLiteral("\\b(?!WpM\\b)[Ww][Pp][Mm]\\b") << QStringLiteral("WpM");
    QTest::newRow("letters per minute") << QStringLiteral("\\b(?!LpM\\b)[Ll][Pp][Mm]\\b") << QStringLiteral("LpM");
    QTest::newRow("German letters per minute")
        << QStringLiteral("\\b(?!BpM\\b)[Bb][Pp][Mm]\\b") << QStringLiteral("BpM");
}

void TestTextResources::textsFollowOneWritingConvention()
{
    QFETCH(QString, avoided);
    QFETCH(QString, used);
    QStringList offenders;
    // numbers() lists both languages, so with offset 0 every text is checked, English entries
    // included.
    for (int number : m_texts.numbers()) {
        const QString text = m_texts.LoadText(number, 0);
        // A pattern that does not compile matches nothing, which would let this check pass
        // silently.
        if (text.contains(QRegularExpression(avoided)))
            offenders.append(QStringLiteral("%1 \"%2\"").arg(number).arg(text));
    }
    QVERIFY2(offenders.isEmpty(),
             qPrintable(
                 QStringLiteral("write %1, not %2, in: %3").arg(used, avoided, offenders.join(QStringLiteral("; ")))));
}

void TestTextResources::germanCaptionNumbersAreTheCaptionedTags()
{
    std::set<int> german;
    std::set<int> own;
    for (int number : m_texts.numbers()) {
        // Numbers in the own-text range are set apart first; every other German number below 10000
        // must be a caption number.
        if (number >= OwnTextFirst && number <= OwnTextLast)
            own.insert(number);
        else if (number < 10000)
            german.insert(number);
    }
    // On a mismatch, difference() prints only the numbers that differ instead of both whole sets.
    QVERIFY2(german == CaptionNumbers, qPrintable(difference(german, CaptionNumbers)));
    QVERIFY2(own == OwnTextNumbers, qPrintable(difference(own, OwnTextNumbers)));
}

void TestTextResources::germanHintNumbersAreTheHintedTags()
{
    std::set<int> german;
    // Only German hint numbers are gathered; their English partners are covered by
    // numbersAreInRangeAndPaired.
    for (int number : m_texts.numbers())
        if (number >= 20000 && number < 30000)
            german.insert(number);
    QVERIFY2(german == HintNumbers, qPrintable(difference(german, HintNumbers)));
}

void TestTextResources::everyTextIsWindows1252AndUncut()
{
    // Offset 0 with every number checks each text once, whichever language it belongs to.
    for (int number : m_texts.numbers()) {
        const QString text = m_texts.LoadText(number, 0);
        QVERIFY2(!text.isEmpty(), qPrintable(QStringLiteral("%1 is empty").arg(number)));
        // Strictly shorter than MaxTextLength, because a text of exactly that length cannot be
        // told from one that parsing cut, as longTextIsCut shows.
        QVERIFY2(text.size() < MaxTextLength, qPrintable(QStringLiteral("%1 may be cut").arg(number)));
        // Every character must have a Windows-1252 code, since a dropped character would disappear
        // when encoded.
        QVERIFY2(Cp1252::fromUnicode(text).dropped == 0,
                 qPrintable(QStringLiteral("%1 has characters outside Windows-1252").arg(number)));
    }
}

void TestTextResources::startButtonCaption_data()
{
    QTest::addColumn<RunState>("state");
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("german");
    QTest::addColumn<QString>("english");

    QTest::newRow("idle") << RunState::Idle << 100 << QStringLiteral("&Start") << QStringLiteral("&Start");
    QTest::newRow("running") << RunState::Running << 101 << QStringLiteral("Pau&se") << QStringLiteral("Pau&se");
    QTest::newRow("paused") << RunState::Paused << 102 << QStringLiteral("Fort&setzen") << QStringLiteral("Continue");
}

void TestTextResources::startButtonCaption()
{
    QFETCH(RunState, state);
    QFETCH(int, number);
    QFETCH(QString, german);
    QFETCH(QString, english);

    // The number depends on the state alone, and the caption then follows the current language.
    QCOMPARE(startButtonTextNumber(state), number);
    m_texts.setLanguage(Language::German);
    QCOMPARE(m_texts.startButtonCaption(state), german);
    m_texts.setLanguage(Language::English);
    QCOMPARE(m_texts.startButtonCaption(state), english);
}

// Letters per minute is written BpM in German and LpM in English, while words per minute is WpM in
// both.
void TestTextResources::speedCaptions_data()
{
    QTest::addColumn<bool>("inWpm");
    QTest::addColumn<int>("offset");
    QTest::addColumn<QString>("setSpeed");
    QTest::addColumn<QString>("actualSpeed");
    QTest::addColumn<QString>("unit");

    QTest::newRow("German, letters") << false << 0 << QStringLiteral("BpM (Soll)") << QStringLiteral("BpM (Ist)")
                                     << QStringLiteral("(BpM)");
    QTest::newRow("German, words") << true << 0 << QStringLiteral("WpM (Soll)") << QStringLiteral("WpM (Ist)")
                                   << QStringLiteral("(WpM)");
    QTest::newRow("English, letters") << false << 10000 << QStringLiteral("LpM (set)")
                                      << QStringLiteral("LpM (actual speed)") << QStringLiteral("(LpM)");
    QTest::newRow("English, words") << true << 10000 << QStringLiteral("WpM (set)")
                                    << QStringLiteral("WpM (actual speed)") << QStringLiteral("(WpM)");
}

void TestTextResources::speedCaptions()
{
    QFETCH(bool, inWpm);
    QFETCH(int, offset);
    QFETCH(QString, setSpeed);
    QFETCH(QString, actualSpeed);
    QFETCH(QString, unit);

    m_texts.setLanguageOffset(static_cast<quint16>(offset));
    // speedCaptionNumber chooses the number from the tag and the unit, and LoadText then adds the
    // language offset.
    QCOMPARE(m_texts.LoadText(speedCaptionNumber(SetSpeedCaptionTag, inWpm)), setSpeed);
    QCOMPARE(m_texts.LoadText(speedCaptionNumber(ActualSpeedCaptionTag, inWpm)), actualSpeed);
    QCOMPARE(m_texts.speedUnitCaption(inWpm), unit);
}

void TestTextResources::tabCaptions()
{
    m_texts.setLanguage(Language::German);
    // The captions come back in the tab order, and the English Character Set tab has no
    // accelerator.
    QCOMPARE(m_texts.tabCaptions(), (QStringList{"&CW", "&Kontrolle", "Edit&or", "Zeichen&vorrat", "&Einstellungen"}));
    m_texts.setLanguage(Language::English);
    QCOMPARE(m_texts.tabCaptions(), (QStringList{"&Main", "Chec&k", "Edit&or", "Character Set", "&Preferences"}));
}

// Which controls get a caption, a hint, both or neither, by kind and tag. Tag 0 gives nothing
// except a window's caption, and a label tagged 60000 gets neither.
void TestTextResources::textAssignment_data()
{
    QTest::addColumn<ControlKind>("kind");
    QTest::addColumn<int>("tag");
    QTest::addColumn<bool>("caption");
    QTest::addColumn<bool>("hint");

    QTest::newRow("window") << ControlKind::Window << 1 << true << false;
    QTest::newRow("window with tag 0") << ControlKind::Window << 0 << true << false;
    QTest::newRow("label") << ControlKind::Label << 1610 << true << true;
    QTest::newRow("label, highest text tag") << ControlKind::Label << 59999 << true << true;
    QTest::newRow("lesson builder character label") << ControlKind::Label << 60000 << false << false;
    QTest::newRow("label with tag 0") << ControlKind::Label << 0 << false << false;
    QTest::newRow("panel") << ControlKind::Panel << 1235 << true << true;
    QTest::newRow("button") << ControlKind::Button << 100 << true << true;
    QTest::newRow("radio button") << ControlKind::RadioButton << 1110 << true << true;
    QTest::newRow("check box") << ControlKind::CheckBox << 5121 << true << true;
    QTest::newRow("group box") << ControlKind::GroupBox << 1010 << true << true;
    QTest::newRow("tab strip") << ControlKind::TabStrip << 10 << true << true;
    QTest::newRow("memo") << ControlKind::Memo << 2040 << false << true;
    QTest::newRow("spin edit") << ControlKind::SpinEdit << 162 << false << true;
    QTest::newRow("scroll bar") << ControlKind::ScrollBar << 1192 << false << true;
    QTest::newRow("spin edit with tag 0") << ControlKind::SpinEdit << 0 << false << false;
    // Kinds outside the named ones get neither a caption nor a hint, whatever the tag.
    QTest::newRow("combo box") << ControlKind::Other << 3 << false << false;
    QTest::newRow("grid") << ControlKind::Other << 6060 << false << false;
}

void TestTextResources::textAssignment()
{
    QFETCH(ControlKind, kind);
    QFETCH(int, tag);
    QFETCH(bool, caption);
    QFETCH(bool, hint);

    // Qualified so the free function is called rather than this slot of the same name.
    const TextAssignment assignment = piltrane::textAssignment(kind, tag);
    QCOMPARE(assignment.caption, caption);
    QCOMPARE(assignment.hint, hint);
}

void TestTextResources::longTextIsCut()
{
    // Assumes MaxTextLength is under 300, so the long text must be cut to exactly MaxTextLength
    // characters.
    const QString longText(300, u'x');
    const QString exact(MaxTextLength, u'y');
    // Each line is a number, a tab, then the text in double quotes.
    const TextTableParse parsed =
        TextResources::parse(QStringLiteral("5\t\"%1\"\n6\t\"%2\"\n").arg(longText, exact).toUtf8());
    QVERIFY2(parsed.ok(), qPrintable(parsed.error));
    QCOMPARE(parsed.table.LoadText(5, 0), longText.left(MaxTextLength));
    // A text of exactly MaxTextLength characters is kept whole.
    QCOMPARE(parsed.table.LoadText(6, 0), exact);
}

void TestTextResources::parseAcceptsFormat()
{
    // The input covers a byte-order mark, a comment, a blank line, CRLF, every escape, an empty
    // text, a commented-out number, leading zeros, a literal tab inside quotes and a last line
    // without a newline.
    const QByteArray input = "\xEF\xBB\xBF# comment\r\n"
                             "\n"
                             "7\t\"  padded  \"\r\n"
                             "8\t\"a\\nb\\tc\\rd\\\"e\\\\f\"\n"
                             "9\t\"\"\n"
                             "#10\t\"commented out\"\n"
                             "00011\t\"\xC3\xA4\xC3\xB6\xC3\xBC \xC2\xA3\"\n"
                             "39999\t\"tab\tinside\"";
    const TextTableParse parsed = TextResources::parse(input);
    QVERIFY2(parsed.ok(), qPrintable(parsed.error));
    // errorLine stays 0 when parsing succeeds.
    QCOMPARE(parsed.errorLine, 0);
    // Numbers come back ascending; "00011" is read as 11, and "#10" is skipped as a comment.
    QCOMPARE(parsed.table.numbers(), (QList<int>{7, 8, 9, 11, 39999}));
    QCOMPARE(parsed.table.LoadText(7, 0), QStringLiteral("  padded  "));
    QCOMPARE(parsed.table.LoadText(8, 0), QStringLiteral("a\nb\tc\rd\"e\\f"));
    // An empty text is still an entry; contains() tells it apart from a number that is missing.
    QVERIFY(parsed.table.contains(9));
    QVERIFY(parsed.table.LoadText(9, 0).isEmpty());
    QVERIFY(!parsed.table.contains(10));
    QCOMPARE(parsed.table.LoadText(11, 0), QString::fromUtf8("äöü £"));
    QCOMPARE(parsed.table.LoadText(39999, 0), QStringLiteral("tab\tinside"));
}

void TestTextResources::parseRejectsBadInput_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("reason");

    // A valid first line means each error falls on a later line, and it lets the all-or-nothing
    // rule be checked.
    const QByteArray good = "1\t\"fine\"\n";
    QTest::newRow("no tab") << good + "2 \"text\"\n" << 2 << QStringLiteral("expected a number");
    // Spaces do not count as the separator, so the line is rejected as if no tab were there.
    QTest::newRow("spaces instead of tab") << good + "2    \"text\"\n" << 2 << QStringLiteral("expected a number");
    QTest::newRow("no number") << good + "\t\"text\"\n" << 2 << QStringLiteral("not a text number");
    QTest::newRow("letters in number") << good + "2a\t\"text\"\n" << 2 << QStringLiteral("not a text number");
    QTest::newRow("number 0") << good + "0\t\"text\"\n" << 2 << QStringLiteral("outside 1..39999");
    QTest::newRow("number above range") << good + "40000\t\"text\"\n" << 2 << QStringLiteral("outside 1..39999");
    // Twenty digits overflow any integer type, yet the error reports the range rather than a
    // malformed number.
    QTest::newRow("huge number") << good + "99999999999999999999\t\"text\"\n"
                                 << 2 << QStringLiteral("outside 1..39999");
    QTest::newRow("duplicate") << good + "\n1\t\"again\"\n" << 3 << QStringLiteral("already on line 1");
    QTest::newRow("unquoted") << good + "2\ttext\n" << 2 << QStringLiteral("double quotes");
    QTest::newRow("missing closing quote") << good + "2\t\"text\n" << 2 << QStringLiteral("double quotes");
    QTest::newRow("text after quote") << good + "2\t\"text\" \n" << 2 << QStringLiteral("double quotes");
    QTest::newRow("lone quote") << good + "2\t\"\n" << 2 << QStringLiteral("double quotes");
    // Quotes inside the text must be written \"; a bare one ends the text early and leaves stray
    // characters after it.
    QTest::newRow("bare quote inside") << good + "2\t\"say \"hi\"\"\n" << 2 << QStringLiteral("\\\"");
    // The backslash escapes the final quote, so the text is never closed.
    QTest::newRow("escaped closing quote") << good + "2\t\"text\\\"\n" << 2 << QStringLiteral("closing double quote");
    QTest::newRow("unknown escape") << good + "2\t\"a\\qb\"\n" << 2 << QStringLiteral("unknown escape \\q");
    QTest::newRow("invalid UTF-8") << good + "2\t\"\xE4\"\n" << 2 << QStringLiteral("not valid UTF-8");
    QTest::newRow("first bad line wins") << QByteArray("x\n1\t\"a\\q\"\n") << 1 << QStringLiteral("expected");
}

void TestTextResources::parseRejectsBadInput()
{
    QFETCH(QByteArray, input);
    QFETCH(int, line);
    QFETCH(QString, reason);

    const TextTableParse parsed = TextResources::parse(input);
    QVERIFY(!parsed.ok());
    QCOMPARE(parsed.errorLine, line);
    QVERIFY2(parsed.error.contains(reason), qPrintable(parsed.error));
    // Every error message starts with "line N: ", using the same N as errorLine.
    QVERIFY2(parsed.error.startsWith(QStringLiteral("line %1: ").arg(line)), qPrintable(parsed.error));
    // No half-read table: the good line before the bad one is not kept either.
    QVERIFY(parsed.table.isEmpty());
    // Even number 1, which parsed correctly before the error, is absent.
    QVERIFY(parsed.table.LoadText(1, 0).isEmpty());
}

void TestTextResources::readFileReportsMissingFile()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const TextTableParse missing = TextResources::readFile(dir.filePath(QStringLiteral("absent.txt")));
    QVERIFY(!missing.ok());
    // A file that cannot be read gives errorLine 0, since no line was reached.
    QCOMPARE(missing.errorLine, 0);
    QVERIFY(missing.table.isEmpty());

    QFile file(dir.filePath(QStringLiteral("texts.txt")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("42\t\"from a file\"\n");
    file.close();
    // readFile gives the same result type as parse, so success and errors are handled the same
    // way.
    const TextTableParse read = TextResources::readFile(file.fileName());
    QVERIFY2(read.ok(), qPrintable(read.error));
    QCOMPARE(read.table.LoadText(42, 0), QStringLiteral("from a file"));
}

QTEST_GUILESS_MAIN(TestTextResources)
#include "tst_textresources.moc"
