/*
 * Tests BuildPools and SelectDraw. BuildPools turns category texts, each set's category boxes, the
 * four draw radio buttons, groups mode and a share into a CharacterPool and an adjusted radio
 * state. SelectDraw sets a pool's draw flags from one chosen radio. Boxes come from
 * SetBoxes::fromMasks bit masks and radio enablement from a four-bit mask. ScriptedRandom supplies
 * the single draw BuildPools may make and records its range, so each row checks both the result
 * and which draws were asked for.
 */
#include "core/material/CharacterPool.h"
#include "core/material/RandomSource.h"

#include "ScriptedRandom.h"

#include <QTest>

using namespace piltrane;

// Registering DrawRadio lets it serve as a QTest data column.
Q_DECLARE_METATYPE(piltrane::DrawRadio)

namespace {

CategoryTexts standardTexts()
{
    // The texts are in category order Letters, Diacritics, Numbers, Punctuation, Prosigns. The set
    // masks follow the same order: bit 0 is letters, bit 4 is prosigns.
    return {QByteArray(StandardLetters), QByteArray(StandardDiacritics), QByteArray(StandardNumbers),
            QByteArray(StandardPunctuation), QByteArray(StandardProsigns)};
}

// Radio buttons as a bit mask in the order rbtMenge1, rbtMenge2, rbtGetrennt, rbtGemischt.
int enabledMask(const DrawRadios& radios)
{
    int mask = 0;
    for (int i = 0; i < DrawRadioCount; ++i) {
        if (radios.enabled[i])
            mask |= 1 << i;
    }
    return mask;
}

// Inverse of enabledMask: bit i of mask enables radio i.
DrawRadios radiosFrom(DrawRadio selected, int mask)
{
    DrawRadios radios;
    radios.selected = selected;
    for (int i = 0; i < DrawRadioCount; ++i)
        radios.enabled[i] = (mask >> i) & 1;
    return radios;
}

// All four radio buttons enabled.
constexpr int AllRadios = 0b1111;

} // namespace

class TestCharacterPool : public QObject
{
    Q_OBJECT

private slots:
    void sets_data();
    void sets();
    void drawChoice_data();
    void drawChoice();
    void share_data();
    void share();
    void longSetsKeepEveryCharacter_data();
    void longSetsKeepEveryCharacter();
    void masks_data();
    void masks();
    void selectDraw_data();
    void selectDraw();
};

void TestCharacterPool::sets_data()
{
    QTest::addColumn<QByteArray>("letters");
    QTest::addColumn<int>("set1Mask");
    QTest::addColumn<int>("set2Mask");
    QTest::addColumn<QByteArray>("set1");
    QTest::addColumn<QByteArray>("set2");
    QTest::addColumn<bool>("fallback");

    const QByteArray letters(StandardLetters);
    // Mask 1 puts letters in set 1, and 12 puts numbers and punctuation in set 2, each set joined
    // in category order.
    QTest::newRow("letters | numbers and punctuation")
        << letters << 1 << 12 << letters << QByteArray("0123456789.,?/=") << false;
    // With no box ticked, BuildPools ignores the given texts and uses fixed fallback sets: the
    // standard letters, and a set 2 whose digits run from 1 to 0.
    QTest::newRow("nothing ticked: fallback sets")
        << letters << 0 << 0 << letters << QByteArray("1234567890.,?/=") << true;
    QTest::newRow("nothing ticked, other texts: still the fallback")
        << QByteArray("xyz") << 0 << 0 << letters << QByteArray("1234567890.,?/=") << true;
    // Set 1 holds letters and prosigns, and set 2 holds diacritics before punctuation, following
    // category order rather than bit order in the row.
    QTest::newRow("category order, not ticking order")
        << QByteArray("ab") << 0b10001 << 0b01010 << QByteArray("ab~") << QByteArray("\xE4\xF6\xFC.,?/=") << false;
    QTest::newRow("all in both") << QByteArray("a") << 31 << 31
                                 << QByteArray("a\xE4\xF6\xFC"
                                               "0123456789.,?/=~")
                                 << QByteArray("a\xE4\xF6\xFC"
                                               "0123456789.,?/=~")
                                 << false;
    // Repeated characters are kept as given, not made unique.
    QTest::newRow("repetitions kept") << QByteArray("aaab") << 1 << 0 << QByteArray("aaab") << QByteArray() << false;
    // Only set 2 ticked leaves set 1 empty without a fallback.
    QTest::newRow("only set 2") << letters << 0 << 4 << QByteArray() << QByteArray("0123456789") << false;
    // A ticked box whose text is empty counts as nothing, so the result is the fallback.
    QTest::newRow("ticked but empty texts count as empty")
        << QByteArray() << 1 << 0 << letters << QByteArray("1234567890.,?/=") << true;
}

void TestCharacterPool::sets()
{
    QFETCH(QByteArray, letters);
    QFETCH(int, set1Mask);
    QFETCH(int, set2Mask);
    QFETCH(QByteArray, set1);
    QFETCH(QByteArray, set2);
    QFETCH(bool, fallback);

    PoolInputs in;
    in.texts = standardTexts();
    in.texts[index(PoolCategory::Letters)] = letters;
    in.boxes = SetBoxes::fromMasks(set1Mask, set2Mask);
    SeededRandom random(1);
    const PoolBuild build = BuildPools(in, random);
    QCOMPARE(build.pool.set1, set1);
    QCOMPARE(build.pool.set2, set2);
    QCOMPARE(build.fallback, fallback);
}

void TestCharacterPool::drawChoice_data()
{
    QTest::addColumn<int>("set1Mask");
    QTest::addColumn<int>("set2Mask");
    QTest::addColumn<DrawRadio>("selected");
    QTest::addColumn<int>("enabledBefore");
    QTest::addColumn<bool>("groupsMode");
    QTest::addColumn<int>("randomValue");
    QTest::addColumn<DrawRadio>("selectedAfter");
    QTest::addColumn<int>("enabledAfter");
    QTest::addColumn<bool>("drawFromSet1");
    QTest::addColumn<bool>("mixedDraw");
    QTest::addColumn<bool>("separateDraw");
    // ranges lists each n BuildPools passed to uniform, in order.
    QTest::addColumn<QList<int>>("ranges");

    using R = DrawRadio;
    const QList<int> none;
    const QList<int> first{500};
    // Mixed makes one draw from 500: 50 starts with set 1, and 49 with set 2.
    QTest::newRow("mixed, 50 goes to set 1")
        << 1 << 12 << R::Mixed << AllRadios << true << 50 << R::Mixed << AllRadios << true << true << false << first;
    QTest::newRow("mixed, 49 goes to set 2")
        << 1 << 12 << R::Mixed << AllRadios << true << 49 << R::Mixed << AllRadios << false << true << false << first;
    // Separate uses the same single draw from 500: 499 starts with set 1, and 0 with set 2.
    QTest::newRow("separate, 499 goes to set 1") << 1 << 12 << R::Separate << AllRadios << true << 499 << R::Separate
                                                 << AllRadios << true << false << true << first;
    QTest::newRow("separate, 0 goes to set 2") << 1 << 12 << R::Separate << AllRadios << true << 0 << R::Separate
                                               << AllRadios << false << false << true << first;
    // Set1Only and Set2Only pick their set outright and make no draw.
    QTest::newRow("set 1 only draws nothing") << 1 << 12 << R::Set1Only << AllRadios << true << 0 << R::Set1Only
                                              << AllRadios << true << false << false << none;
    QTest::newRow("set 2 only draws nothing") << 1 << 12 << R::Set2Only << AllRadios << true << 0 << R::Set2Only
                                              << AllRadios << false << false << false << none;
    // When only set 2 has boxes ticked, the selection becomes Set2Only. That button keeps its
    // earlier enabled state and the other three are disabled: 0b1111 gives 0b0010, and 0b0000
    // stays 0b0000.
    QTest::newRow("only set 2 ticked: forced to set 2")
        << 0 << 12 << R::Mixed << AllRadios << true << 0 << R::Set2Only << 0b0010 << false << false << false << none;
    QTest::newRow("only set 2 ticked: a disabled set-2 button stays as it was")
        << 0 << 12 << R::Mixed << 0b0000 << true << 0 << R::Set2Only << 0b0000 << false << false << false << none;
    // When only set 1 has boxes ticked, the selection becomes Set1Only. Groups mode enables that
    // button, and outside groups mode the mask stays empty.
    QTest::newRow("only set 1 ticked in groups mode: forced to set 1, set 1 enabled")
        << 1 << 0 << R::Separate << 0b0000 << true << 0 << R::Set1Only << 0b0001 << true << false << false << none;
    QTest::newRow("only set 1 ticked outside groups mode: nothing enabled")
        << 1 << 0 << R::Mixed << 0b0000 << false << 0 << R::Set1Only << 0b0000 << true << false << false << none;
    // With both sets ticked, groups mode enables all four buttons and keeps the selection. Outside
    // groups mode the mask is left as it was, 0b0001 here, and Mixed still draws, with 99 starting
    // in set 1.
    QTest::newRow("both sets in groups mode enable all four")
        << 1 << 12 << R::Set1Only << 0b0000 << true << 0 << R::Set1Only << AllRadios << true << false << false << none;
    QTest::newRow("both sets outside groups mode enable nothing")
        << 1 << 12 << R::Mixed << 0b0001 << false << 99 << R::Mixed << 0b0001 << true << true << false << first;
    // The fallback acts like both sets: in groups mode all four buttons are enabled, Separate is
    // kept, and its draw of 60 starts with set 1.
    QTest::newRow("fallback in groups mode: selection kept, all enabled")
        << 0 << 0 << R::Separate << 0b0000 << true << 60 << R::Separate << AllRadios << true << false << true << first;
}

void TestCharacterPool::drawChoice()
{
    QFETCH(int, set1Mask);
    QFETCH(int, set2Mask);
    QFETCH(DrawRadio, selected);
    QFETCH(int, enabledBefore);
    QFETCH(bool, groupsMode);
    QFETCH(int, randomValue);
    QFETCH(DrawRadio, selectedAfter);
    QFETCH(int, enabledAfter);
    QFETCH(bool, drawFromSet1);
    QFETCH(bool, mixedDraw);
    QFETCH(bool, separateDraw);
    QFETCH(QList<int>, ranges);

    PoolInputs in;
    in.texts = standardTexts();
    in.boxes = SetBoxes::fromMasks(set1Mask, set2Mask);
    in.radios = radiosFrom(selected, enabledBefore);
    in.groupsMode = groupsMode;
    // The script holds one value. Rows that make no draw leave it unused, and random.ranges shows
    // whether a draw was made.
    ScriptedRandom random({randomValue});
    const PoolBuild build = BuildPools(in, random);

    QCOMPARE(build.radios.selected, selectedAfter);
    QCOMPARE(enabledMask(build.radios), enabledAfter);
    QCOMPARE(build.pool.drawFromSet1, drawFromSet1);
    QCOMPARE(build.pool.mixedDraw, mixedDraw);
    QCOMPARE(build.pool.separateDraw, separateDraw);
    QCOMPARE(random.ranges, ranges);
}

void TestCharacterPool::share_data()
{
    QTest::addColumn<int>("share");
    QTest::addColumn<int>("set2Share");
    // share is clamped into 0 to 100 to give set2Share.
    QTest::newRow("below min") << -1 << 0;
    QTest::newRow("min") << 0 << 0;
    QTest::newRow("default") << 20 << 20;
    QTest::newRow("max") << 100 << 100;
    QTest::newRow("above max") << 101 << 100;
}

void TestCharacterPool::share()
{
    QFETCH(int, share);
    QFETCH(int, set2Share);
    PoolInputs in;
    in.texts = standardTexts();
    in.boxes = SetBoxes::fromMasks(1, 12);
    in.share = share;
    SeededRandom random(1);
    QCOMPARE(BuildPools(in, random).pool.set2Share, set2Share);
}

void TestCharacterPool::longSetsKeepEveryCharacter_data()
{
    QTest::addColumn<int>("length");
    QTest::newRow("255") << 255;
    QTest::newRow("256: an 8-bit count would read 0") << 256;
    QTest::newRow("300") << 300;
    QTest::newRow("5000") << 5000;
}

void TestCharacterPool::longSetsKeepEveryCharacter()
{
    QFETCH(int, length);
    QByteArray letters;
    // The letters cycle a to z for length bytes. The last is set to Z, which occurs nowhere else,
    // so a lost tail is visible.
    for (int i = 0; i < length; ++i)
        letters.append(char('a' + i % 26));
    letters[length - 1] = 'Z'; // the last character must survive too

    PoolInputs in;
    in.texts = standardTexts();
    in.texts[index(PoolCategory::Letters)] = letters;
    in.boxes = SetBoxes::fromMasks(1, 0);
    SeededRandom random(1);
    const PoolBuild build = BuildPools(in, random);
    // The long text is kept whole with no fallback. Set 2 is empty, so the selection becomes
    // Set1Only.
    QVERIFY(!build.fallback);
    QCOMPARE(build.pool.set1, letters);
    QCOMPARE(build.pool.set1Length(), qsizetype(length));
    QVERIFY(build.pool.set2.isEmpty());
    QCOMPARE(build.radios.selected, DrawRadio::Set1Only);
}

void TestCharacterPool::masks_data()
{
    QTest::addColumn<int>("mask1");
    QTest::addColumn<int>("mask2");
    // All 32 splits of the five category bits between the two masks, plus the defaults 1 and 12.
    // fromMasks followed by set1Mask and set2Mask must give each mask back unchanged.
    for (int m = 0; m < 32; ++m)
        QTest::addRow("%d|%d", m, 31 - m) << m << 31 - m;
    QTest::newRow("defaults") << 1 << 12;
}

void TestCharacterPool::masks()
{
    QFETCH(int, mask1);
    QFETCH(int, mask2);
    const SetBoxes boxes = SetBoxes::fromMasks(mask1, mask2);
    QCOMPARE(boxes.set1Mask(), mask1);
    QCOMPARE(boxes.set2Mask(), mask2);
    // Bit 0 maps to Letters and bit 4 to Prosigns in the box arrays.
    QCOMPARE(boxes.set1[index(PoolCategory::Letters)], bool(mask1 & 1));
    QCOMPARE(boxes.set2[index(PoolCategory::Prosigns)], bool(mask2 & 16));
}

void TestCharacterPool::selectDraw_data()
{
    QTest::addColumn<bool>("drawFromSet1Before");
    QTest::addColumn<DrawRadio>("radio");
    QTest::addColumn<bool>("drawFromSet1");
    QTest::addColumn<bool>("mixedDraw");
    QTest::addColumn<bool>("separateDraw");
    // Set1Only and Set2Only pick the set and clear both draw flags. Separate and Mixed set only
    // their own flag and leave drawFromSet1 as it was.
    QTest::newRow("set 1") << false << DrawRadio::Set1Only << true << false << false;
    QTest::newRow("set 2") << true << DrawRadio::Set2Only << false << false << false;
    QTest::newRow("separate keeps the set (1)") << true << DrawRadio::Separate << true << false << true;
    QTest::newRow("separate keeps the set (2)") << false << DrawRadio::Separate << false << false << true;
    QTest::newRow("mixed keeps the set") << false << DrawRadio::Mixed << false << true << false;
}

void TestCharacterPool::selectDraw()
{
    QFETCH(bool, drawFromSet1Before);
    QFETCH(DrawRadio, radio);
    QFETCH(bool, drawFromSet1);
    QFETCH(bool, mixedDraw);
    QFETCH(bool, separateDraw);
    CharacterPool pool;
    pool.drawFromSet1 = drawFromSet1Before;
    // Both flags start true, so the rows show that SelectDraw clears the flag not chosen.
    pool.mixedDraw = true;
    pool.separateDraw = true;
    SelectDraw(pool, radio);
    QCOMPARE(pool.drawFromSet1, drawFromSet1);
    QCOMPARE(pool.mixedDraw, mixedDraw);
    QCOMPARE(pool.separateDraw, separateDraw);
}

QTEST_GUILESS_MAIN(TestCharacterPool)
#include "tst_characterpool.moc"
