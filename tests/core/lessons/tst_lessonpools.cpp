/*
 * Tests how a lesson table becomes character pools and then the two practice sets.
 * ComposeLessonPools turns a table, a lesson number and the new-mode flag into per-category texts
 * plus diacritics and prosigns flags. lessonSetBoxes adjusts the learner's category boxes to those
 * pools. ComposeSets joins the ticked texts into set 1 and set 2, or reports a fallback when they
 * come out empty. The remaining tests check the five new-character button captions from
 * NewCharacters and newCharacterCaption, and the word lessonNumberWord shows past the last lesson.
 */
#include "core/lessons/LessonPools.h"

#include <QTest>

using namespace piltrane;

namespace {

// Shorthand for the expected new-mode texts, in which a lesson's characters appear many times
// over.
QByteArray times(const QByteArray& text, int count)
{
    return text.repeated(count);
}

} // namespace

class TestLessonPools : public QObject
{
    Q_OBJECT

private slots:
    void defaultTablePools_data();
    void defaultTablePools();
    void otherCharactersGoByClass_data();
    void otherCharactersGoByClass();
    void newModeKeepsEarlierDiacritics();
    void aLessonWithoutCharactersFallsBack();
    void newCharacterButtons_data();
    void newCharacterButtons();
    void prosignCaptions_data();
    void prosignCaptions();
};

void TestLessonPools::defaultTablePools_data()
{
    QTest::addColumn<int>("lesson");
    QTest::addColumn<bool>("newMode");
    QTest::addColumn<QByteArray>("set1");
    QTest::addColumn<QByteArray>("set2");
    QTest::addColumn<bool>("prosignsInSet2");

    // Without new mode the pools hold every character from lesson 1 up to the chosen lesson:
    // letters in set 1, numbers and others in set 2.
    QTest::newRow("up to 1") << 1 << false << QByteArray("elv") << QByteArray("0>") << true;
    QTest::newRow("up to 2: the > of lesson 1 stays out of set 2")
        << 2 << false << QByteArray("elvasq") << QByteArray("0") << false;
    QTest::newRow("up to 3") << 3 << false << QByteArray("elvasqt") << QByteArray("02=") << false;
    QTest::newRow("up to 18") << 18 << false << QByteArray("elvasqtocdrigxfjnuhkbpmyzw")
                              << QByteArray("0259478316=/?,.") << false;
    // New mode takes only the chosen lesson's characters, each repeated as the rows show: 20 times
    // for letters and numbers.
    QTest::newRow("new 1") << 1 << true << times("elv", 20) << times("0", 20) + times(">", 11) << true;
    QTest::newRow("new 2: no numbers, no others") << 2 << true << times("asq", 20) << QByteArray() << false;
    QTest::newRow("new 3") << 3 << true << times("t", 20) << times("2", 20) + times("=", 21) << false;
    // Lesson 18 has only numbers, so set 1 is empty, but set 2 is not, so there is no fallback.
    QTest::newRow("new 18: set 1 empty") << 18 << true << QByteArray() << times("16", 20) << false;
    // Lesson numbers outside 1 to 18 are clamped: 0 acts as 1, and 20 acts as 18.
    QTest::newRow("0 gives lesson 1") << 0 << false << QByteArray("elv") << QByteArray("0>") << true;
    QTest::newRow("20 gives lesson 18") << 20 << true << QByteArray() << times("16", 20) << false;
}

void TestLessonPools::defaultTablePools()
{
    QFETCH(int, lesson);
    QFETCH(bool, newMode);
    QFETCH(QByteArray, set1);
    QFETCH(QByteArray, set2);
    QFETCH(bool, prosignsInSet2);

    const LessonPools pools = ComposeLessonPools(DefaultLessonTable(), lesson, newMode);
    // The learner's own boxes before: prosigns and numbers in set 1, letters in set 2.
    const SetBoxes before = SetBoxes::fromMasks(1 | 4 | 16, 1 | 2);
    // The expected results show the learner's boxes are replaced. Letters go to set 1, and numbers
    // and punctuation to set 2, whatever was ticked before. Prosigns join set 2 only when the
    // chosen lesson itself brings one, which is why the > of lesson 1 is absent from "up to 2".
    const SetBoxes boxes = lessonSetBoxes(before, pools);
    QCOMPARE(boxes.set2[index(PoolCategory::Prosigns)], prosignsInSet2);
    QVERIFY(!boxes.set1[index(PoolCategory::Diacritics)]);
    QVERIFY(boxes.set1[index(PoolCategory::Letters)]);
    const PoolSets sets = ComposeSets(pools.texts, boxes);
    QCOMPARE(sets.set1, set1);
    QCOMPARE(sets.set2, set2);
    QVERIFY(!sets.fallback);
}

void TestLessonPools::otherCharactersGoByClass_data()
{
    QTest::addColumn<QByteArray>("others");
    QTest::addColumn<QByteArray>("punctuation");
    QTest::addColumn<QByteArray>("diacritics");
    QTest::addColumn<QByteArray>("prosigns");
    QTest::addColumn<bool>("diacriticsInSet1");

    // The others column is split by character class, keeping input order. / ? : are punctuation, ~
    // @ + are prosigns, the high bytes are diacritics, and a capital letter counts as punctuation.
    QTest::newRow("/?") << QByteArray("/?") << QByteArray("/?") << QByteArray() << QByteArray() << false;
    QTest::newRow("~") << QByteArray("~") << QByteArray() << QByteArray() << QByteArray("~") << false;
    QTest::newRow("a umlaut") << QByteArray("\xE4") << QByteArray() << QByteArray("\xE4") << QByteArray() << true;
    QTest::newRow("mixed, in order") << QByteArray("@\xF8:+") << QByteArray(":") << QByteArray("\xF8")
                                     << QByteArray("@+") << true;
    QTest::newRow("capital letter is punctuation class")
        << QByteArray("Q") << QByteArray("Q") << QByteArray() << QByteArray() << false;
}

void TestLessonPools::otherCharactersGoByClass()
{
    QFETCH(QByteArray, others);
    QFETCH(QByteArray, punctuation);
    QFETCH(QByteArray, diacritics);
    QFETCH(QByteArray, prosigns);
    QFETCH(bool, diacriticsInSet1);

    // The table is zeroed except lesson 1, so every pool text comes from the row's others plus the
    // letters ab.
    LessonTable table{};
    table[0] = {"ab", "", others};
    const LessonPools pools = ComposeLessonPools(table, 1, false);
    QCOMPARE(pools.texts[index(PoolCategory::Punctuation)], punctuation);
    QCOMPARE(pools.texts[index(PoolCategory::Diacritics)], diacritics);
    QCOMPARE(pools.texts[index(PoolCategory::Prosigns)], prosigns);
    // pools.diacritics and pools.prosigns are true exactly when their texts are non-empty. With
    // diacritics present, lessonSetBoxes ticks them in set 1, so set 1 is ab followed by the
    // diacritics.
    QCOMPARE(pools.diacritics, diacriticsInSet1);
    QCOMPARE(pools.prosigns, !prosigns.isEmpty());
    const SetBoxes boxes = lessonSetBoxes(SetBoxes::fromMasks(1, 12), pools);
    QCOMPARE(ComposeSets(pools.texts, boxes).set1, "ab" + diacritics);
}

void TestLessonPools::newModeKeepsEarlierDiacritics()
{
    // Lesson 1 brings the digit 1, a umlaut, ~ and the full stop, and lesson 2 brings c and one
    // diacritic.
    LessonTable table{};
    table[0] = {"ab", "1", "\xE4~."};
    table[1] = {"c", "", "\xF6"};
    const LessonPools pools = ComposeLessonPools(table, 2, true);
    // In new mode lesson 2 gets only its own c, 20 times. Lesson 1's number, ~ and full stop are
    // left out.
    QCOMPARE(pools.texts[index(PoolCategory::Letters)], times("c", 20));
    QCOMPARE(pools.texts[index(PoolCategory::Numbers)], QByteArray());
    // Diacritics are the exception: lesson 1's a umlaut stays once, ahead of lesson 2's own
    // diacritic repeated 11 times.
    QCOMPARE(pools.texts[index(PoolCategory::Diacritics)], "\xE4" + times("\xF6", 11));
    QCOMPARE(pools.texts[index(PoolCategory::Punctuation)], QByteArray());
    QCOMPARE(pools.texts[index(PoolCategory::Prosigns)], QByteArray());
    QVERIFY(pools.diacritics);
    QVERIFY(!pools.prosigns);
}

void TestLessonPools::aLessonWithoutCharactersFallsBack()
{
    LessonTable table = DefaultLessonTable();
    // Emptying lesson 5 leaves new mode with no characters, so ComposeSets reports a fallback and
    // set 1 becomes FallbackSet1.
    table[4] = {};
    const LessonPools pools = ComposeLessonPools(table, 5, true);
    const PoolSets sets = ComposeSets(pools.texts, lessonSetBoxes(SetBoxes::fromMasks(1, 12), pools));
    QVERIFY(sets.fallback);
    QCOMPARE(sets.set1, QByteArray(FallbackSet1));
}

void TestLessonPools::newCharacterButtons_data()
{
    QTest::addColumn<int>("lesson");
    QTest::addColumn<bool>("english");
    QTest::addColumn<QStringList>("captions");
    QTest::addColumn<QString>("word");

    // The five buttons show NewCharacters for the lesson, padded with spaces. A prosign shows its
    // notation, and > and = read differently in German and English.
    QTest::newRow("1 German") << 1 << false << QStringList{"e", "l", "v", "0", "[KA]"} << QString();
    QTest::newRow("1 English") << 1 << true << QStringList{"e", "l", "v", "0", "[CT]"} << QString();
    QTest::newRow("2") << 2 << false << QStringList{"a", "s", "q", " ", " "} << QString();
    QTest::newRow("3 German") << 3 << false << QStringList{"t", "2", "=", " ", " "} << QString();
    QTest::newRow("3 English") << 3 << true << QStringList{"t", "2", "[BT]", " ", " "} << QString();
    QTest::newRow("18") << 18 << false << QStringList{"1", "6", " ", " ", " "} << QString();
    // 0 shows lesson 1's characters but, like lessons 1 to 18, no word.
    QTest::newRow("0 shows lesson 1") << 0 << true << QStringList{"e", "l", "v", "0", "[CT]"} << QString();
    // Past lesson 18 nothing is new and all buttons are blank. The word is All or Alle for 19 and
    // above, and All+ or Alle+ only for exactly 20; 99 gives All.
    QTest::newRow("19 German") << 19 << false << QStringList{" ", " ", " ", " ", " "} << QStringLiteral("Alle");
    QTest::newRow("19 English") << 19 << true << QStringList{" ", " ", " ", " ", " "} << QStringLiteral("All");
    QTest::newRow("20 German") << 20 << false << QStringList{" ", " ", " ", " ", " "} << QStringLiteral("Alle+");
    QTest::newRow("20 English") << 20 << true << QStringList{" ", " ", " ", " ", " "} << QStringLiteral("All+");
    QTest::newRow("99") << 99 << true << QStringList{" ", " ", " ", " ", " "} << QStringLiteral("All");
}

void TestLessonPools::newCharacterButtons()
{
    QFETCH(int, lesson);
    QFETCH(bool, english);
    QFETCH(QStringList, captions);
    QFETCH(QString, word);

    const QByteArray chars = NewCharacters(DefaultLessonTable(), lesson);
    // The loop reads chars[0] to chars[4] unchecked, so NewCharacters must give at least five
    // bytes.
    QVERIFY(chars.size() >= 5);
    QStringList shown;
    for (int k = 0; k < 5; ++k)
        shown << QString::fromLatin1(newCharacterCaption(chars[k], english));
    QCOMPARE(shown, captions);
    QCOMPARE(lessonNumberWord(lesson, english), word);
}

void TestLessonPools::prosignCaptions_data()
{
    QTest::addColumn<char>("c");
    QTest::addColumn<QByteArray>("german");
    QTest::addColumn<QByteArray>("english");
    // Four prosign characters show the same bracketed notation in both languages. > shows [KA] in
    // German and [CT] in English, = shows itself in German and [BT] in English, and any other byte
    // shows itself.
    QTest::newRow("%") << '%' << QByteArray("[VE]") << QByteArray("[VE]");
    QTest::newRow("&") << '&' << QByteArray("[AS]") << QByteArray("[AS]");
    QTest::newRow("*") << '*' << QByteArray("[SK]") << QByteArray("[SK]");
    QTest::newRow("+") << '+' << QByteArray("[AR]") << QByteArray("[AR]");
    QTest::newRow(">") << '>' << QByteArray("[KA]") << QByteArray("[CT]");
    QTest::newRow("= as the Check page writes it") << '=' << QByteArray("=") << QByteArray("[BT]");
    QTest::newRow("~ shows itself") << '~' << QByteArray("~") << QByteArray("~");
    QTest::newRow("a umlaut shows itself") << '\xE4' << QByteArray("\xE4") << QByteArray("\xE4");
}

void TestLessonPools::prosignCaptions()
{
    QFETCH(char, c);
    QFETCH(QByteArray, german);
    QFETCH(QByteArray, english);
    QCOMPARE(newCharacterCaption(c, false), german);
    QCOMPARE(newCharacterCaption(c, true), english);
}

QTEST_GUILESS_MAIN(TestLessonPools)
#include "tst_lessonpools.moc"
