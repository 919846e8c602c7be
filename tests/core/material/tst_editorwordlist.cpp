/*
 * Tests how editor lines become a word list. Words are split at spaces, only A..Z are folded to
 * lower case, and, when filtering is on, words are checked against an alphabet built from set 1,
 * set 2 and the umlaut option. Sorting and removal of duplicates apply only when both filter and
 * sortFiltered are set. Other tests cover the case-blind, locale-aware sorted EditorWordList
 * directly, and the bar range and captions derived from a list.
 */
#include "core/material/CharacterPool.h"
#include "core/material/EditorWordList.h"

#include <QTest>

using namespace piltrane;

namespace {

// Set 1 and set 2 for the build tests. The full stop in Set2 is what admits the exclamation mark,
// and the digits admit the generated words in startWordBar.
const QByteArray Set1(StandardLetters);
const QByteArray Set2("0123456789.,?/=");

} // namespace

class TestEditorWordList : public QObject
{
    Q_OBJECT

private slots:
    void build_data();
    void build();
    void filterAlphabet_data();
    void filterAlphabet();
    void sortedIgnoresCaseAndEqualWords();
    void startWordBar_data();
    void startWordBar();
};

void TestEditorWordList::build_data()
{
    QTest::addColumn<QList<QByteArray>>("lines");
    QTest::addColumn<bool>("filter");
    QTest::addColumn<bool>("sortFiltered");
    QTest::addColumn<bool>("umlauts");
    QTest::addColumn<QList<QByteArray>>("words");

    using L = QList<QByteArray>;
    QTest::newRow("two spaces add no empty word") << L{"Der  Hund"} << false << true << false << L{"der", "hund"};
    QTest::newRow("spaces around the line") << L{"  eins zwei  "} << false << true << false << L{"eins", "zwei"};
    QTest::newRow("filter and sort: once, ascending")
        << L{"zebra apfel zebra", "mango"} << true << true << false << L{"apfel", "mango", "zebra"};
    QTest::newRow("filter without sort: text order, twice")
        << L{"zebra apfel zebra"} << true << false << false << L{"zebra", "apfel", "zebra"};
    QTest::newRow("no filter: sorting does not apply")
        << L{"zebra apfel zebra"} << false << true << false << L{"zebra", "apfel", "zebra"};
    QTest::newRow("capitals folded, then admitted") << L{"Hund HUND"} << true << false << false << L{"hund", "hund"};
    // The escape is Latin-1 capital A umlaut. It passes unchanged, because folding touches only
    // A..Z.
    QTest::newRow("only A..Z are folded") << L{"\xC4pfel"} << false << true << false << L{"\xC4pfel"};
    // The literal is split so that the e cannot be read as a further hex digit of the escape
    // before it.
    QTest::newRow("sharp s admitted with s") << L{"stra\xDF"
                                                  "e"}
                                             << true << false << false
                                             << L{"stra\xDF"
                                                  "e"};
    QTest::newRow("exclamation mark admitted with the full stop")
        << L{"halt! stop."} << true << false << false << L{"halt!", "stop."};
    // The escaped byte is a u umlaut. With transcription off the filter refuses it, and the list
    // stays empty.
    QTest::newRow("u umlaut refused without transcription") << L{"m\xFC"
                                                                 "de"}
                                                            << true << false << false << L{};
    QTest::newRow("u umlaut admitted with transcription") << L{"m\xFC"
                                                               "de"}
                                                          << true << false << true
                                                          << L{"m\xFC"
                                                               "de"};
    QTest::newRow("hyphen refused") << L{"ab-cd ef"} << true << false << false << L{"ef"};
    QTest::newRow("hyphen kept without the filter") << L{"ab-cd ef"} << false << false << false << L{"ab-cd", "ef"};
    // A tab at the very start drops every word of that line, while the next line is kept.
    QTest::newRow("a tab opening the line swallows it")
        << L{"\tDer Hund", "Katze"} << false << false << false << L{"katze"};
    QTest::newRow("a tab inside a word stays") << L{"a\tb c"} << false << false << false << L{"a\tb", "c"};
    QTest::newRow("a tab inside a word is refused by the filter") << L{"a\tb c"} << true << false << false << L{"c"};
    QTest::newRow("empty line between two lines")
        << L{"eins", "", "zwei"} << false << false << false << L{"eins", "zwei"};
    QTest::newRow("lines do not join") << L{"ab", "cd"} << false << false << false << L{"ab", "cd"};
    // The accented bytes lie outside both sets, so nothing survives, and sorting an empty result
    // still yields an empty list.
    QTest::newRow("filter admits nothing") << L{"\xE9t\xE9 caf\xE9"} << true << true << false << L{};
    QTest::newRow("empty editor") << L{} << false << false << false << L{};
    // No length cap is applied: a 5000-byte word comes through intact.
    QTest::newRow("long words stay whole")
        << L{QByteArray(5000, 'x') + " y"} << true << false << false << L{QByteArray(5000, 'x'), "y"};
}

void TestEditorWordList::build()
{
    QFETCH(QList<QByteArray>, lines);
    QFETCH(bool, filter);
    QFETCH(bool, sortFiltered);
    QFETCH(bool, umlauts);
    QFETCH(QList<QByteArray>, words);
    WordListOptions options;
    options.filter = filter;
    options.sortFiltered = sortFiltered;
    options.umlautTranscription = umlauts;
    // A German locale fixes the sort order that the Sorted rows expect.
    options.locale = QLocale(QLocale::German, QLocale::Germany);
    const EditorWordList list = BuildWordList(lines, Set1, Set2, options);
    QCOMPARE(list.words(), words);
    // The list reports Sorted only when filtering and sortFiltered are both on; every other
    // combination keeps text order.
    QCOMPARE(list.order(), filter && sortFiltered ? EditorWordList::Order::Sorted : EditorWordList::Order::Text);
}

void TestEditorWordList::filterAlphabet_data()
{
    QTest::addColumn<QByteArray>("set1");
    QTest::addColumn<QByteArray>("set2");
    QTest::addColumn<bool>("umlauts");
    QTest::addColumn<QByteArray>("in");
    QTest::addColumn<QByteArray>("out");

    // With both sets empty only the space passes; a, the full stop, the exclamation mark and sharp
    // s are refused.
    QTest::newRow("space always") << QByteArray() << QByteArray() << false << QByteArray(" ") << QByteArray("a.!\xDF");
    // Capitals in a set admit their small letters only, and the capitals themselves are then
    // refused. Non-ASCII capitals are taken as they stand, so the small umlaut stays out.
    QTest::newRow("capitals folded, only A..Z") << QByteArray("AB\xC4") << QByteArray("1") << false
                                                << QByteArray("ab\xC4"
                                                              "1")
                                                << QByteArray("AB\xE4");
    QTest::newRow("sharp s with s") << QByteArray("s") << QByteArray() << false << QByteArray("s\xDF")
                                    << QByteArray("!");
    QTest::newRow("exclamation mark with the full stop")
        << QByteArray() << QByteArray(".") << false << QByteArray(".!") << QByteArray("\xDF");
    QTest::newRow("umlauts need the option")
        << QByteArray("aeou") << QByteArray() << false << QByteArray("aeou") << QByteArray("\xE4\xF6\xFC");
    // The umlaut option alone is not enough: without an e in either set, no umlaut passes.
    QTest::newRow("umlauts need e") << QByteArray("aou") << QByteArray() << true << QByteArray("aou")
                                    << QByteArray("\xE4\xF6\xFC");
    // a and e come from set 1 and u from set 2, so the a and u umlauts pass; o is missing, so o
    // and its umlaut stay out.
    QTest::newRow("each umlaut needs its vowel")
        << QByteArray("ae") << QByteArray("u") << true << QByteArray("aeu\xE4\xFC") << QByteArray("o\xF6");
    QTest::newRow("capital E counts as e")
        << QByteArray("OE") << QByteArray() << true << QByteArray("oe\xF6") << QByteArray("\xE4\xFC");
}

void TestEditorWordList::filterAlphabet()
{
    QFETCH(QByteArray, set1);
    QFETCH(QByteArray, set2);
    QFETCH(bool, umlauts);
    QFETCH(QByteArray, in);
    QFETCH(QByteArray, out);
    const FilterAlphabet alphabet = BuildFilterAlphabet(set1, set2, umlauts);
    // The cast keeps high bytes as 128..255 instead of negative char values, and the failure
    // message prints that number.
    for (char c : in)
        QVERIFY2(alphabet.test(static_cast<unsigned char>(c)), qPrintable(QString::number(uchar(c))));
    for (char c : out)
        QVERIFY2(!alphabet.test(static_cast<unsigned char>(c)), qPrintable(QString::number(uchar(c))));
}

void TestEditorWordList::sortedIgnoresCaseAndEqualWords()
{
    EditorWordList list(QLocale(QLocale::German, QLocale::Germany));
    // In Sorted order, add refuses a word that differs from a listed one only in case, and the
    // first spelling stays.
    list.reset(EditorWordList::Order::Sorted);
    QVERIFY(list.add("\xC4pfel"));  // Äpfel
    QVERIFY(!list.add("\xE4pfel")); // äpfel: equal but for case
    QVERIFY(list.add("zug"));
    // Plain apfel is accepted next to the umlaut word, since the two differ in more than case.
    QVERIFY(list.add("apfel"));
    QVERIFY(list.add("\xE4rger"));
    QVERIFY(list.add("birne"));
    // Locale-aware: the umlaut sorts with its vowel, not after z as its byte would.
    QCOMPARE(list.words(), (QList<QByteArray>{"apfel", "\xC4pfel", "\xE4rger", "birne", "zug"}));

    // Switching to Text order clears the list, and duplicates are then accepted.
    list.reset(EditorWordList::Order::Text);
    QVERIFY(list.isEmpty());
    QVERIFY(list.add("b"));
    QVERIFY(list.add("b"));
    QCOMPARE(list.count(), qsizetype(2));
}

void TestEditorWordList::startWordBar_data()
{
    QTest::addColumn<int>("words");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<int>("position");
    QTest::newRow("120 words") << 120 << 120 << 1;
    QTest::newRow("one word") << 1 << 1 << 1;
    QTest::newRow("no word") << 0 << 0 << 0;
}

void TestEditorWordList::startWordBar()
{
    QFETCH(int, words);
    QFETCH(int, maximum);
    QFETCH(int, position);
    QList<QByteArray> lines;
    for (int i = 0; i < words; ++i)
        lines.append("w" + QByteArray::number(i));
    const EditorWordList list = BuildWordList(lines, Set1, Set2, WordListOptions{});
    // The bar runs from 1 to the word count with position 1, or from 0 to 0 with position 0 when
    // the list is empty.
    const StartWordBar bar = scrWortRange(list);
    QCOMPARE(bar, (StartWordBar{words > 0 ? 1 : 0, maximum, position}));
    // The word caption is the word count as text.
    QCOMPARE(lblWortCaption(list), QString::number(words));
    QCOMPARE(lblWortNummerCaption(bar.position), QString::number(position));
    // The number caption is just the number as text, whatever value it is given.
    QCOMPARE(lblWortNummerCaption(37), QStringLiteral("37"));
}

// Runs the tests with a QCoreApplication, so no GUI is needed.
QTEST_GUILESS_MAIN(TestEditorWordList)
#include "tst_editorwordlist.moc"
