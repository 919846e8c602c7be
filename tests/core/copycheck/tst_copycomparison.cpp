/*
 * Checks compareCopy, which aligns a sent text with a typed copy and marks each sent character
 * right, wrong or missed and each surplus copied character extra. It also checks copyCharacters
 * and the case folding and prosign notations that feed it. Fixed rows pin down exact marks and
 * accuracies. Random rows check that the alignment costs no more than a plain full-table edit
 * distance and spells out both texts in order. Very long rows check that an overlong copy is only
 * partly compared and that huge inputs still give a full alignment. render turns the marks into
 * one string, so a single QCOMPARE checks a whole alignment.
 */
#include "core/copycheck/CopyComparison.h"
#include "core/session/ProsignNotation.h"
#include "core/text/Cp1252.h"

#include <QRandomGenerator>
#include <QTest>

#include <algorithm>
#include <vector>

using namespace piltrane;

namespace {

// The marks in a short readable form: a right character as sent, "{s:c}" sent s copied as c, "{s:}" s missed,
// "{:c}" c copied extra, "_" a separator.
QByteArray render(const CopyCheckResult& result)
{
    QByteArray out;
    for (const CopyMark& mark : result.marks) {
        switch (mark.kind) {
        case CopyMarkKind::Right:
            out += char(mark.sent);
            break;
        case CopyMarkKind::Wrong:
            out += '{' + QByteArray(1, char(mark.sent)) + ':' + QByteArray(1, char(mark.copied)) + '}';
            break;
        case CopyMarkKind::Missed:
            out += '{' + QByteArray(1, char(mark.sent)) + ":}";
            break;
        case CopyMarkKind::Extra:
            out += "{:" + QByteArray(1, char(mark.copied)) + '}';
            break;
        // No field of a Separator mark is read. In the rows below, separators come only from
        // blanks in the sent text: moving a blank in the copy, as in "blank in another place",
        // leaves the same underscores.
        case CopyMarkKind::Separator:
            out += '_';
            break;
        }
    }
    return out;
}

// The plain edit distance over the full table, written independently of the banded one.
int referenceDistance(const QByteArray& a, const QByteArray& b)
{
    // Only one row of the table is kept. row[j] is the distance between the first i characters of
    // a and the first j of b, and the starting row is j insertions.
    std::vector<int> row(static_cast<std::size_t>(b.size()) + 1);
    for (int j = 0; j <= b.size(); ++j)
        row[j] = j;
    for (int i = 1; i <= a.size(); ++i) {
        // diagonal holds the previous row's value at j-1 before it is overwritten, so the
        // substitution step can still read it; above passes the old row[j] on to the next column.
        // Example, a "ab" and b "b": after i=1 the row is [1,1]; at i=2, j=1 gives min(1+1, 2+1,
        // 1+0) = 1.
        int diagonal = row[0];
        row[0] = i;
        for (int j = 1; j <= b.size(); ++j) {
            const int above = row[j];
            row[j] = std::min({above + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

QByteArray randomText(QRandomGenerator& random, int length, QByteArrayView alphabet)
{
    QByteArray text;
    for (int i = 0; i < length; ++i)
        text += alphabet[random.bounded(static_cast<int>(alphabet.size()))];
    return text;
}

// `text` with about `percent` of its characters changed, dropped or doubled.
QByteArray damaged(QRandomGenerator& random, const QByteArray& text, int percent)
{
    QByteArray out;
    for (const char c : text) {
        // Each character is damaged with a chance of percent in 100. At 0 the output equals the
        // text; at 100 every character is hit.
        if (random.bounded(100) >= percent) {
            out += c;
            continue;
        }
        switch (random.bounded(3)) {
        case 0:
            // The replacement letter may happen to equal the original, which is why the damage is
            // only about percent.
            out += char('a' + random.bounded(26));
            break;
        case 1:
            break;
        // Keeps the character and adds a random letter after it, which is an insertion.
        default:
            out += c;
            out += char('a' + random.bounded(26));
            break;
        }
    }
    return out;
}

} // namespace

class TestCopyComparison : public QObject
{
    Q_OBJECT

private slots:
    void alignment_data();
    void alignment();
    void copyCharacters_data();
    void copyCharacters();
    void everyWayToWriteAProsign_data();
    void everyWayToWriteAProsign();
    void shownNamesReadBack();
    void alignmentIsCheapest_data();
    void alignmentIsCheapest();
    void copyFarLongerThanSent_data();
    void copyFarLongerThanSent();
    void longRunsStayBounded_data();
    void longRunsStayBounded();
    void windowsCapitalsFold();
};

void TestCopyComparison::alignment_data()
{
    QTest::addColumn<QByteArray>("sent");
    QTest::addColumn<QByteArray>("copy");
    QTest::addColumn<QByteArray>("marks");
    QTest::addColumn<double>("accuracy"); // -1: none

    // Case is folded on both sides, and render shows the sent form. The trailing blank of the sent
    // text still gives a final "_" although the copy has none there.
    QTest::newRow("identical, case ignored")
        << QByteArray("Abcde fghij ") << QByteArray("aBCDE FGHIJ") << QByteArray("Abcde_fghij_") << 100.0;
    // The accuracies in these rows fit right / (sent + extra), with blanks not counted. "hello "
    // has 5 sent characters and 4 right, giving 80. "one extra" has 5 right of 5 plus 1 extra,
    // giving 500/6. With nothing sent and nothing extra there is no accuracy.
    QTest::newRow("one wrong") << QByteArray("hello ") << QByteArray("hsllo") << QByteArray("h{e:s}llo_") << 80.0;
    QTest::newRow("one missed") << QByteArray("abcde ") << QByteArray("abde") << QByteArray("ab{c:}de_") << 80.0;
    QTest::newRow("one extra") << QByteArray("abcde ") << QByteArray("abxcde") << QByteArray("ab{:x}cde_") << 500.0 / 6;
    QTest::newRow("blank in another place")
        << QByteArray("abcde fghij ") << QByteArray("abcdef ghij") << QByteArray("abcde_fghij_") << 100.0;
    QTest::newRow("group shifted by a missed character")
        << QByteArray("abcde fghij klmno ") << QByteArray("abde fghij klmno") << QByteArray("ab{c:}de_fghij_klmno_")
        << 1400.0 / 15;
    // Where the blank falls in the copy decides which side of the separator an extra lands on:
    // "abx cd" puts x before it and "ab x cd" after it.
    QTest::newRow("extra at the end of a group")
        << QByteArray("ab cd ") << QByteArray("abx cd") << QByteArray("ab{:x}_cd_") << 80.0;
    QTest::newRow("extra group of its own")
        << QByteArray("ab cd ") << QByteArray("ab x cd") << QByteArray("ab_{:x}cd_") << 80.0;
    // Bracket notations are read case-blind, and [CT] stands for the same character as [KA].
    QTest::newRow("prosigns as notation")
        << QByteArray("cq+ =% *&>") << QByteArray("CQ[ar] [bt][Ve] [SK][as][ka]") << QByteArray("cq+_=%_*&>") << 100.0;
    QTest::newRow("prosigns as characters, CT for KA")
        << QByteArray("+ = >") << QByteArray("+ = [CT]") << QByteArray("+_=_>") << 100.0;
    QTest::newRow("notation for the wrong prosign")
        << QByteArray("k+") << QByteArray("k[SK]") << QByteArray("k{+:*}") << 50.0;
    // [xy] is no known notation, so its four characters are compared as typed. That gives 2 right
    // and 4 extra, so 2 of 6.
    QTest::newRow("unknown brackets stay characters")
        << QByteArray("ab") << QByteArray("a[xy]b") << QByteArray("a{:[}{:x}{:y}{:]}b") << 2.0 / 6 * 100;
    QTest::newRow("empty copy") << QByteArray("abc de ") << QByteArray("") << QByteArray("{a:}{b:}{c:}_{d:}{e:}_")
                                << 0.0;
    // Carriage returns, line feeds and tabs count as blanks, so this copy holds nothing to
    // compare.
    QTest::newRow("copy of blanks only") << QByteArray("ab ") << QByteArray(" \r\n\t ") << QByteArray("{a:}{b:}_")
                                         << 0.0;
    QTest::newRow("empty run, something copied")
        << QByteArray("") << QByteArray("ab c") << QByteArray("{:a}{:b}{:c}") << 0.0;
    QTest::newRow("empty run, nothing copied") << QByteArray("") << QByteArray("") << QByteArray("") << -1.0;
    // Two separators but no sent character, so there is no accuracy.
    QTest::newRow("run of blanks only") << QByteArray("  ") << QByteArray("") << QByteArray("__") << -1.0;
    // There is no transposition step: a swapped pair becomes two wrong marks, leaving 2 right of
    // 4.
    QTest::newRow("swapped pair costs two")
        << QByteArray("abcd") << QByteArray("acbd") << QByteArray("a{b:c}{c:b}d") << 50.0;
    QTest::newRow("line breaks in the copy separate groups")
        << QByteArray("abc def ") << QByteArray("abc\r\ndef\n") << QByteArray("abc_def_") << 100.0;
}

void TestCopyComparison::alignment()
{
    QFETCH(QByteArray, sent);
    QFETCH(QByteArray, copy);
    QFETCH(QByteArray, marks);
    QFETCH(double, accuracy);

    const CopyCheckResult result = compareCopy(sent, copy);
    QCOMPARE(render(result), marks);
    if (accuracy < 0) {
        QVERIFY(!result.accuracy().has_value());
    } else {
        QVERIFY(result.accuracy().has_value());
        QCOMPARE(*result.accuracy(), accuracy);
    }
    // Every sent character ends as exactly one right, wrong or missed mark, and these short copies
    // are compared in full.
    QCOMPARE(result.rightCount + result.wrongCount + result.missedCount, result.sentCount);
    QCOMPARE(result.uncomparedCount, 0);
}

void TestCopyComparison::copyCharacters_data()
{
    QTest::addColumn<QByteArray>("copy");
    QTest::addColumn<QByteArray>("characters");
    QTest::addColumn<QList<bool>>("blankBefore");

    QTest::newRow("blanks dropped, case folded")
        << QByteArray(" Ab\tc") << QByteArray("abc") << QList<bool>{true, false, true};
    // Each notation folds to one character. blankBefore has one entry per output character, so
    // there are seven here, not one per typed byte.
    QTest::newRow("each notation") << QByteArray("[VE][as][Sk][AR][KA][ct][BT]") << QByteArray("%&*+>>=")
                                   << QList<bool>(7, false);
    // An unclosed bracket, or one holding three letters, is not read as a notation; its characters
    // stay as typed and are lower-cased.
    QTest::newRow("bracket at the very end") << QByteArray("a[AR") << QByteArray("a[ar") << QList<bool>(4, false);
    QTest::newRow("three letters in brackets") << QByteArray("[ARx]") << QByteArray("[arx]") << QList<bool>(5, false);
}

void TestCopyComparison::copyCharacters()
{
    QFETCH(QByteArray, copy);
    QFETCH(QByteArray, characters);
    QFETCH(QList<bool>, blankBefore);

    std::vector<bool> before;
    QCOMPARE(piltrane::copyCharacters(copy, &before), characters);
    QCOMPARE(QList<bool>(before.begin(), before.end()), blankBefore);
}

// A prosign copied in any notation the window has ever taken, or as the name the program shows it by in either
// language, counts exactly as the character itself.
void TestCopyComparison::everyWayToWriteAProsign_data()
{
    QTest::addColumn<QByteArray>("sent");
    QTest::addColumn<QByteArray>("copy");

    struct Sign
    {
        const char* name;
        char ch;
        QList<QByteArray> notations;
    };
    const QList<Sign> signs{
        {"VE", '%', {"[VE]", "[ve]", "[vE]"}},
        {"AS", '&', {"[AS]", "[as]", "[As]"}},
        {"SK", '*', {"[SK]", "[sk]", "[Sk]"}},
        {"AR", '+', {"[AR]", "[ar]", "[aR]"}},
        {"KA", '>', {"[KA]", "[ka]", "[CT]", "[ct]", "[cT]"}},
        {"BT", '=', {"[BT]", "[bt]", "[Bt]"}},
    };
    for (const Sign& sign : signs) {
        // The ways to write a sign are the character itself, the listed bracket forms and the name
        // shownNotation gives in each language. The name is turned into Windows-1252 bytes and
        // added only if not already listed, so each way yields exactly one pair of rows.
        QList<QByteArray> ways = sign.notations;
        ways.prepend(QByteArray(1, sign.ch));
        for (bool english : {false, true}) {
            const QByteArray shown = Cp1252::fromUnicode(shownNotation(std::uint8_t(sign.ch), english)).bytes;
            if (!ways.contains(shown))
                ways.append(shown);
        }
        for (const QByteArray& way : ways) {
            // Alone, and inside a group between letters.
            QTest::addRow("%s as %s", sign.name, way.constData()) << QByteArray(1, sign.ch) << way;
            // The group form puts upper-case letters around the notation, so case folding and
            // notation reading are exercised together.
            QTest::addRow("%s as %s in a group", sign.name, way.constData()) << "cq" + QByteArray(1, sign.ch) + "k de"
                                                                             << "CQ" + way + "K DE";
        }
    }
}

void TestCopyComparison::everyWayToWriteAProsign()
{
    QFETCH(QByteArray, sent);
    QFETCH(QByteArray, copy);

    // Comparing the sent text with itself gives the marks a perfect copy must produce, whatever
    // form the sign takes in the copy.
    const CopyCheckResult asCharacter = compareCopy(sent, sent);
    const CopyCheckResult result = compareCopy(sent, copy);
    QCOMPARE(render(result), render(asCharacter));
    QCOMPARE(result.rightCount, result.sentCount);
    QCOMPARE(result.extraCount, 0);
    QVERIFY(result.accuracy().has_value());
    QCOMPARE(*result.accuracy(), 100.0);
}

// Whatever name a character is shown by, typed back it is that character again, in both languages.
void TestCopyComparison::shownNamesReadBack()
{
    // Starting at 33 skips the space, and isBlank skips the other blanks. Each shown name, turned
    // into bytes and read back by copyCharacters, must give exactly the one case-folded character.
    for (int ch = 33; ch <= 255; ++ch) {
        const auto c = std::uint8_t(ch);
        if (isBlank(c))
            continue;
        for (bool english : {false, true}) {
            const QByteArray shown = Cp1252::fromUnicode(shownNotation(c, english)).bytes;
            QVERIFY2(piltrane::copyCharacters(shown) == QByteArray(1, char(foldCase(c))),
                     qPrintable(QStringLiteral("0x%1 shown as %2").arg(ch, 2, 16).arg(shownNotation(c, english))));
        }
    }
}

void TestCopyComparison::alignmentIsCheapest_data()
{
    QTest::addColumn<QByteArray>("sent");
    QTest::addColumn<QByteArray>("copy");

    // A small alphabet gives many alignments of equal cost.
    for (const int length : {1, 7, 60, 400, 2000}) {
        for (const int percent : {0, 5, 30, 100}) {
            for (const int seed : {1, 2, 3}) {
                QRandomGenerator random(static_cast<quint32>(seed));
                const QByteArray sent = randomText(random, length, "abcde");
                QTest::addRow("%d chars, %d%% damaged, seed %d", length, percent, seed)
                    << sent << damaged(random, sent, percent);
            }
        }
    }
    // A block missed and another of the same length copied further on: the cheapest path leaves the main
    // diagonal by the block's length, so the band must grow to find it.
    for (const int block : {150, 1500}) {
        // Both texts have 100 + 3 × block characters. Missing one block and adding the other costs
        // 2 × block, e.g. 300 for block 150, along a path 150 cells off the diagonal.
        QRandomGenerator random(static_cast<quint32>(block));
        const QByteArray head = randomText(random, 100, "abcde");
        const QByteArray missed = randomText(random, block, "fghij");
        const QByteArray tail = randomText(random, 2 * block, "abcde");
        const QByteArray added = randomText(random, block, "vwxyz");
        QTest::addRow("block of %d missed, another added", block) << head + missed + tail << head + tail + added;
    }
}

void TestCopyComparison::alignmentIsCheapest()
{
    QFETCH(QByteArray, sent);
    QFETCH(QByteArray, copy);

    const CopyCheckResult result = compareCopy(sent, copy);
    // The error marks must add up to the full-table distance, so the banded search has found a
    // cheapest alignment.
    QCOMPARE(result.wrongCount + result.missedCount + result.extraCount, referenceDistance(sent, copy));

    // The marks spell out both texts in order.
    QByteArray sentBack;
    QByteArray copyBack;
    for (const CopyMark& mark : result.marks) {
        // Extra marks carry no sent character, and missed marks carry no copied one.
        if (mark.kind != CopyMarkKind::Extra && mark.kind != CopyMarkKind::Separator)
            sentBack += char(mark.sent);
        if (mark.kind == CopyMarkKind::Right || mark.kind == CopyMarkKind::Wrong || mark.kind == CopyMarkKind::Extra)
            copyBack += char(mark.copied);
        if (mark.kind == CopyMarkKind::Right)
            QCOMPARE(mark.copied, mark.sent);
        if (mark.kind == CopyMarkKind::Wrong)
            QVERIFY(mark.copied != mark.sent);
    }
    QCOMPARE(sentBack, sent);
    QCOMPARE(copyBack, copy);
}

void TestCopyComparison::copyFarLongerThanSent_data()
{
    QTest::addColumn<int>("junkBefore");
    QTest::addColumn<int>("junkAfter");
    QTest::addColumn<int>("uncompared");

    const int sentLength = 100;
    const int allowance = comparedCopyLength(sentLength);
    // allowance is how much copy comparedCopyLength grants for 100 sent characters; copy beyond it
    // is counted as uncompared. Here the copy is 1,000,100 characters long, so the uncompared part
    // is that length less the allowance.
    QTest::newRow("a book pasted after the copy") << 0 << 1'000'000 << sentLength + 1'000'000 - allowance;
    // The copy is 700 characters in all, and none left uncompared means the allowance for 100 sent
    // characters is at least 700.
    QTest::newRow("notes before the copy, within the allowance") << 600 << 0 << 0;
    QTest::newRow("notes on both sides beyond the allowance")
        << 300 << 200'000 << 300 + sentLength + 200'000 - allowance;
}

void TestCopyComparison::copyFarLongerThanSent()
{
    QFETCH(int, junkBefore);
    QFETCH(int, junkAfter);
    QFETCH(int, uncompared);

    QRandomGenerator random(7);
    const QByteArray sent = randomText(random, 100, "abcdefghij");
    // Junk from letters never sent, so every sent character has exactly one right partner.
    const QByteArray copy = randomText(random, junkBefore, "uvwxyz") + sent + randomText(random, junkAfter, "uvwxyz");

    const CopyCheckResult result = compareCopy(sent, copy);
    // Uncompared characters still appear as extra marks: the marks cover every copied character,
    // the extra count includes all junk, and the accuracy is 100 right of 100 + junk.
    QCOMPARE(result.rightCount, 100);
    QCOMPARE(result.extraCount, junkBefore + junkAfter);
    QCOMPARE(result.uncomparedCount, uncompared);
    QCOMPARE(static_cast<int>(result.marks.size()), 100 + junkBefore + junkAfter);
    QCOMPARE(*result.accuracy(), 100.0 * 100 / (100 + junkBefore + junkAfter));
}

void TestCopyComparison::longRunsStayBounded_data()
{
    QTest::addColumn<int>("sentLength");
    QTest::addColumn<int>("copyLength");
    QTest::addColumn<bool>("sameText");

    // Each would need gigabytes for a table of every cell.
    QTest::newRow("a long run, a few characters copied") << 200'000 << 10 << true;
    QTest::newRow("a long run, another text copied") << 60'000 << 60'000 << false;
    QTest::newRow("a long run, copied with a long tail") << 100'000 << 140'000 << true;
}

void TestCopyComparison::longRunsStayBounded()
{
    QFETCH(int, sentLength);
    QFETCH(int, copyLength);
    QFETCH(bool, sameText);

    QRandomGenerator random(3);
    const QByteArray sent = randomText(random, sentLength, "abcdefghij");
    // With sameText the copy is the start of the sent text, followed by random letters when it is
    // longer. For 200,000 sent and 10 copied it is the first 10; for 140,000 it is all 100,000
    // plus 40,000 more.
    const QByteArray copy = sameText ? (sent + randomText(random, copyLength, "abcdefghij")).first(copyLength)
                                     : randomText(random, copyLength, "abcdefghij");
    const CopyCheckResult result = compareCopy(sent, copy);

    // Whatever the band, the result is an alignment of both texts in full.
    QByteArray sentBack;
    QByteArray copyBack;
    for (const CopyMark& mark : result.marks) {
        // These texts have no blanks, so every mark here is right, wrong, missed or extra.
        if (mark.kind != CopyMarkKind::Extra)
            sentBack += char(mark.sent);
        if (mark.kind != CopyMarkKind::Missed)
            copyBack += char(mark.copied);
    }
    QCOMPARE(sentBack, sent);
    QCOMPARE(copyBack, copy);
    QCOMPARE(result.rightCount + result.wrongCount + result.missedCount, sentLength);
    QCOMPARE(result.rightCount + result.wrongCount + result.extraCount, copyLength);
    // Only an upper bound is checked: the uncompared part cannot exceed the copy.
    QVERIFY(result.uncomparedCount <= copyLength);
    if (sameText)
        QCOMPARE(result.rightCount, std::min(sentLength, copyLength));
}

void TestCopyComparison::windowsCapitalsFold()
{
    // Ä Ö Š Ÿ sent, ä ö š ÿ copied.
    const CopyCheckResult result = compareCopy("\xC4\xD6\x8A\x9F", "\xE4\xF6\x9A\xFF");
    // Each capital folds to the small letter copied, so all four count right.
    QCOMPARE(result.rightCount, 4);
    // The multiplication sign is no capital.
    QCOMPARE(foldCase(0xD7), std::uint8_t(0xD7));
}

QTEST_GUILESS_MAIN(TestCopyComparison)
#include "tst_copycomparison.moc"
