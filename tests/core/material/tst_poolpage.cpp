/*
 * Tests the rules of a pool page. Committing a category text decides whether the edited mark shows
 * and whether the text joins that box's history. Restoring the standard pools resets texts and set
 * ticks, then sets the mark by comparing against the snapshot taken when the page was entered.
 * Setting the standard categories changes only some ticks and the letters text. Each test builds
 * on startPage, so the order is always snapshot first, then edits, then commit or restore.
 */
#include "core/material/CharacterPool.h"
#include "core/material/PoolPage.h"
#include "core/material/RandomSource.h"

#include <QTest>

using namespace piltrane;

namespace {

// A page as a first start leaves it: default texts, each its box's only history entry, snapshot taken.
PoolPage startPage(int set1Mask = 1, int set2Mask = 12)
{
    PoolPage page;
    const CategoryTexts texts = DefaultCategoryTexts();
    for (int i = 0; i < CategoryCount; ++i)
        page.boxes[i] = {texts[i], {texts[i]}};
    // Mask 1 ticks bit 0 of set 1 and mask 12 ticks bits 2 and 3 of set 2. The restore test shows
    // that these compose to the letters for set 1 and to digits plus punctuation for set 2.
    page.sets = SetBoxes::fromMasks(set1Mask, set2Mask);
    // The snapshot is taken after texts and sets are in place, so later commits are compared
    // against exactly this state.
    TakeCategorySnapshot(page);
    return page;
}

} // namespace

class TestPoolPage : public QObject
{
    Q_OBJECT

private slots:
    void commit_data();
    void commit();
    void commitOnPage();
    void markIsNeverHiddenByACommit();
    void restoreStandardPools_data();
    void restoreStandardPools();
    void restoreRebuildsAfterEveryChangedBox();
    void setStandardCategoriesLeavesTheRest_data();
    void setStandardCategoriesLeavesTheRest();
};

void TestPoolPage::commit_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("snapshot");
    QTest::addColumn<bool>("quiet");
    QTest::addColumn<QList<QByteArray>>("history");
    QTest::addColumn<bool>("showEditedMark");
    QTest::addColumn<bool>("appendToHistory");

    const QList<QByteArray> digits{"0123456789"};
    // A text that differs from the snapshot shows the mark and is added to the history.
    QTest::newRow("edited") << QByteArray("123") << QByteArray("0123456789") << false << digits << true << true;
    // Quiet mode only suppresses the mark. The new text still joins the history.
    QTest::newRow("edited, quiet") << QByteArray("123") << QByteArray("0123456789") << true << digits << false << true;
    QTest::newRow("unchanged") << QByteArray("0123456789") << QByteArray("0123456789") << false << digits << false
                               << false;
    // A text already in the history is not added a second time, but the mark still shows because
    // the text differs from the snapshot.
    QTest::newRow("already in the history") << QByteArray("123") << QByteArray("0123456789") << false
                                            << QList<QByteArray>{"0123456789", "123"} << true << false;
    // Comparisons are case sensitive: "ABC" counts as differing from both the snapshot "abc" and
    // the history entry "abc".
    QTest::newRow("history compares case")
        << QByteArray("ABC") << QByteArray("abc") << false << QList<QByteArray>{"abc"} << true << true;
    // An empty text differs from "~" and is recorded like any other text.
    QTest::newRow("empty text is a text too")
        << QByteArray() << QByteArray("~") << false << QList<QByteArray>{"~"} << true << true;
    // With an empty snapshot the mark still shows. Nothing is appended because "~" already stands
    // in the history.
    QTest::newRow("snapshot never taken")
        << QByteArray("~") << QByteArray() << false << QList<QByteArray>{"~"} << true << false;
}

void TestPoolPage::commit()
{
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, snapshot);
    QFETCH(bool, quiet);
    QFETCH(QList<QByteArray>, history);
    QFETCH(bool, showEditedMark);
    QFETCH(bool, appendToHistory);
    // This overload only reports the outcome and receives the history by value, so nothing here
    // changes the table data.
    const CommitOutcome outcome = CommitCategoryText(text, history, snapshot, quiet);
    QCOMPARE(outcome.showEditedMark, showEditedMark);
    QCOMPARE(outcome.appendToHistory, appendToHistory);
}

void TestPoolPage::commitOnPage()
{
    PoolPage page = startPage();
    page.boxes[index(PoolCategory::Numbers)].text = "123";
    CommitCategoryText(page, PoolCategory::Numbers);
    // The second commit finds "123" already in the history, which is why it appears only once
    // below.
    CommitCategoryText(page, PoolCategory::Numbers);
    QVERIFY(page.editedMark);
    QVERIFY(page.wordListStale);
    QCOMPARE(page.boxes[index(PoolCategory::Numbers)].history, (QList<QByteArray>{"0123456789", "123"}));
    // Only the committed category's history changes. Letters keeps its single starting entry.
    QCOMPARE(page.boxes[index(PoolCategory::Letters)].history, QList<QByteArray>{StandardLetters});
}

void TestPoolPage::markIsNeverHiddenByACommit()
{
    PoolPage page = startPage();
    page.boxes[index(PoolCategory::Numbers)].text = "123";
    CommitCategoryText(page, PoolCategory::Numbers);
    page.boxes[index(PoolCategory::Numbers)].text = StandardNumbers;
    // Committing the standard digits again does not clear the mark that the earlier edit set.
    CommitAllCategoryTexts(page);
    QVERIFY(page.editedMark);
}

void TestPoolPage::restoreStandardPools_data()
{
    QTest::addColumn<QByteArray>("enteredDigits");
    QTest::addColumn<QByteArray>("enteredPunctuation");
    QTest::addColumn<bool>("quiet");
    QTest::addColumn<bool>("editedMark");

    const QByteArray standard(StandardPunctuation);
    QTest::newRow("entered with the standard texts: mark stays hidden")
        << QByteArray(StandardNumbers) << standard << false << false;
    QTest::newRow("entered with edited digits: mark shown again") << QByteArray("123") << standard << false << true;
    // The first start's punctuation differs from the standard punctuation, so a page entered with
    // it counts as edited after the restore.
    QTest::newRow("entered with the first start's punctuation order: mark shown")
        << QByteArray(StandardNumbers) << QByteArray(DefaultPunctuation) << false << true;
    // A quiet restore hides the mark even when the entered digits were edited.
    QTest::newRow("quietly, entered with edited digits: hidden") << QByteArray("123") << standard << true << false;
}

void TestPoolPage::restoreStandardPools()
{
    QFETCH(QByteArray, enteredDigits);
    QFETCH(QByteArray, enteredPunctuation);
    QFETCH(bool, quiet);
    QFETCH(bool, editedMark);

    // Every tick is set so the test can confirm that restore brings the ticks back to masks 1 and
    // 12.
    PoolPage page = startPage(0b11111, 0b11111);
    page.boxes[index(PoolCategory::Numbers)].text = enteredDigits;
    page.boxes[index(PoolCategory::Punctuation)].text = enteredPunctuation;
    // The snapshot is retaken here, so the mark is judged against these entered texts and not
    // against startPage's texts.
    TakeCategorySnapshot(page); // the page is entered with these texts
    // The mark starts shown, so each row proves that restore actively sets it either way.
    page.editedMark = true;     // the mark of an earlier edit

    if (quiet)
        RestoreStandardPoolsQuietly(page);
    else
        RestoreStandardPools(page);

    QCOMPARE(page.editedMark, editedMark);
    // The quiet flag is cleared again after either kind of restore.
    QVERIFY(!page.quiet);
    const CategoryTexts texts = page.texts();
    QCOMPARE(texts[index(PoolCategory::Letters)], QByteArray(StandardLetters));
    QCOMPARE(texts[index(PoolCategory::Diacritics)], QByteArray(StandardDiacritics));
    QCOMPARE(texts[index(PoolCategory::Numbers)], QByteArray(StandardNumbers));
    // Restore writes the punctuation ".,?/=" and the prosign "~" regardless of what was entered.
    QCOMPARE(texts[index(PoolCategory::Punctuation)], QByteArray(".,?/="));
    QCOMPARE(texts[index(PoolCategory::Prosigns)], QByteArray("~"));
    QCOMPARE(page.sets, SetBoxes::fromMasks(1, 12));
    const PoolSets sets = ComposeSets(texts, page.sets);
    QCOMPARE(sets.set1, QByteArray("abcdefghijklmnopqrstuvwxyz"));
    QCOMPARE(sets.set2, QByteArray("0123456789.,?/="));
    // The restored punctuation is recorded in its box's history.
    QVERIFY(page.boxes[index(PoolCategory::Punctuation)].history.contains(".,?/="));
}

void TestPoolPage::restoreRebuildsAfterEveryChangedBox()
{
    // Set 2 holds only the letters: on the way to the standard pools it is empty for a moment, and the
    // rebuild at that moment forces the draw to set 1, which is where it stays once set 2 fills again.
    PoolPage page = startPage(0b00001, 0b00001);
    // The radios are carried from one rebuild to the next, so a choice forced in between persists
    // to the end.
    DrawRadios radios;
    radios.selected = DrawRadio::Mixed;
    SeededRandom random(3);
    int rebuilds = 0;
    // The callback receives the page as it stands after each change, so every intermediate state
    // is rebuilt, including the empty set 2.
    RestoreStandardPools(page, [&](const PoolPage& now) {
        ++rebuilds;
        PoolInputs in;
        in.texts = now.texts();
        in.boxes = now.sets;
        in.radios = radios;
        in.groupsMode = true;
        radios = BuildPools(in, random).radios;
    });
    // ckbBu1 was ticked already; ckbBu2 off, ckbZi2 and ckbSatzZ2 on.
    QCOMPARE(rebuilds, 3);
    // The draw forced to set 1 during the empty moment is not switched back once set 2 has content
    // again.
    QCOMPARE(radios.selected, DrawRadio::Set1Only);
    // Restoring marks the word list as needing a rebuild.
    QVERIFY(page.wordListStale);
}

void TestPoolPage::setStandardCategoriesLeavesTheRest_data()
{
    QTest::addColumn<int>("set1Mask");
    QTest::addColumn<int>("set2Mask");
    QTest::addColumn<int>("set1After");
    QTest::addColumn<int>("set2After");
    // Untouched: ckbBu1 (bit 0 of set 1), ckbUml1 (bit 1 of set 1), ckbSonder2 (bit 4 of set 2).
    QTest::newRow("all ticked") << 0b11111 << 0b11111 << 0b00011 << 0b11100;
    // Starting from none, only bits 2 and 3 of set 2 get ticked.
    QTest::newRow("none ticked") << 0 << 0 << 0 << 0b01100;
    QTest::newRow("only the untouched ones") << 0b00011 << 0b10000 << 0b00011 << 0b11100;
}

void TestPoolPage::setStandardCategoriesLeavesTheRest()
{
    QFETCH(int, set1Mask);
    QFETCH(int, set2Mask);
    QFETCH(int, set1After);
    QFETCH(int, set2After);
    PoolPage page = startPage(set1Mask, set2Mask);
    // The punctuation text "-" must survive and the letters text "x" must be reset, showing which
    // texts this call restores.
    page.boxes[index(PoolCategory::Punctuation)].text = "-";
    page.boxes[index(PoolCategory::Letters)].text = "x";
    SetStandardCategories(page);
    QCOMPARE(page.sets.set1Mask(), set1After);
    QCOMPARE(page.sets.set2Mask(), set2After);
    QCOMPARE(page.boxes[index(PoolCategory::Punctuation)].text, QByteArray("-"));
    QCOMPARE(page.boxes[index(PoolCategory::Letters)].text, QByteArray(StandardLetters));
    // SetStandardCategories makes no commit, so the mark stays hidden.
    QVERIFY(!page.editedMark); // no commit here
}

QTEST_GUILESS_MAIN(TestPoolPage)
#include "tst_poolpage.moc"
