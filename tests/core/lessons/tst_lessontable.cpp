/*
 * Tests the lesson table basics: the default table, which column a character belongs to, the INI
 * key for a lesson and column, and the working copy. readPracticeSettings reads [CharacterSet]
 * through IniFile::parse into PracticeSettings.Lessons, and cutToWorkingCopy trims a table. The
 * expected values show that both keep at most five characters per value and drop blanks left at
 * the end of the cut.
 */
#include "core/lessons/LessonTable.h"
#include "core/files/IniFile.h"
#include "core/settings/PracticeSettings.h"

#include <QTest>

using namespace piltrane;

class TestLessonTable : public QObject
{
    Q_OBJECT

private slots:
    void defaultTableHoldsEveryTaughtCharacterOnce();
    void columnOfCharacter_data();
    void columnOfCharacter();
    void keys_data();
    void keys();
    void workingCopyFromSettingsFile_data();
    void workingCopyFromSettingsFile();
    void cutKeepsTheFirstFiveCharacters();
};

// Each default lesson has at most three characters per column. Across all lessons, a to z, 0 to 9
// and ten other signs each appear exactly once. Sorting before the comparison ignores which lesson
// holds them.
void TestLessonTable::defaultTableHoldsEveryTaughtCharacterOnce()
{
    QByteArray letters, numbers, others;
    for (const LessonRecord& record : DefaultLessonTable()) {
        QVERIFY(record.Ltr.size() <= 3 && record.Num.size() <= 3 && record.Spc.size() <= 3);
        letters += record.Ltr;
        numbers += record.Num;
        others += record.Spc;
    }
    std::sort(letters.begin(), letters.end());
    std::sort(numbers.begin(), numbers.end());
    std::sort(others.begin(), others.end());
    QCOMPARE(letters, QByteArray("abcdefghijklmnopqrstuvwxyz"));
    QCOMPARE(numbers, QByteArray("0123456789"));
    QByteArray expectedOthers(">=*&/?%~,.");
    std::sort(expectedOthers.begin(), expectedOthers.end());
    QCOMPARE(others, expectedOthers);
    QCOMPARE(DefaultLessonTable()[0], (LessonRecord{"elv", "0", ">"}));
    QCOMPARE(DefaultLessonTable()[17], (LessonRecord{"", "16", ""}));
}

void TestLessonTable::columnOfCharacter_data()
{
    // Only a to z are Letters and only 0 to 9 are Numbers. A capital, a high byte or any other
    // sign is Others.
    QTest::addColumn<char>("c");
    QTest::addColumn<LessonColumn>("column");
    QTest::newRow("a") << 'a' << LessonColumn::Letters;
    QTest::newRow("z") << 'z' << LessonColumn::Letters;
    QTest::newRow("0") << '0' << LessonColumn::Numbers;
    QTest::newRow("9") << '9' << LessonColumn::Numbers;
    QTest::newRow("capital A") << 'A' << LessonColumn::Others;
    QTest::newRow("=") << '=' << LessonColumn::Others;
    QTest::newRow("a umlaut") << '\xE4' << LessonColumn::Others;
    QTest::newRow("at sign") << '@' << LessonColumn::Others;
}

void TestLessonTable::columnOfCharacter()
{
    QFETCH(char, c);
    QFETCH(LessonColumn, column);
    QCOMPARE(lessonColumnOf(c), column);
}

void TestLessonTable::keys_data()
{
    QTest::addColumn<int>("lesson");
    QTest::addColumn<LessonColumn>("column");
    QTest::addColumn<QByteArray>("key");
    // A key is Lesson plus the lesson number in plain decimal, followed by Ltr, Num or Spc.
    QTest::newRow("first letters") << 1 << LessonColumn::Letters << QByteArray("Lesson1Ltr");
    QTest::newRow("numbers") << 9 << LessonColumn::Numbers << QByteArray("Lesson9Num");
    QTest::newRow("two digits, others") << 12 << LessonColumn::Others << QByteArray("Lesson12Spc");
    QTest::newRow("last") << 18 << LessonColumn::Others << QByteArray("Lesson18Spc");
}

void TestLessonTable::keys()
{
    QFETCH(int, lesson);
    QFETCH(LessonColumn, column);
    QFETCH(QByteArray, key);
    QCOMPARE(lessonKey(lesson, column), key);
}

void TestLessonTable::workingCopyFromSettingsFile_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<LessonRecord>("lesson1");
    QTest::addColumn<LessonRecord>("lesson3");
    // Keys missing from [CharacterSet] leave that lesson's default values.
    QTest::newRow("no keys: the defaults")
        << QByteArray("[CharacterSet]\r\n") << LessonRecord{"elv", "0", ">"} << LessonRecord{"t", "2", "="};
    // The cut is per value, not per lesson: abcdefg becomes abcde, and Num 0 and Spc > stay beside
    // it.
    QTest::newRow("seven characters keep five") << QByteArray("[CharacterSet]\r\nLesson1Ltr=abcdefg\r\n")
                                                << LessonRecord{"abcde", "0", ">"} << LessonRecord{"t", "2", "="};
    QTest::newRow("equals sign as value") << QByteArray("[CharacterSet]\r\nLesson3Spc==\r\n")
                                          << LessonRecord{"elv", "0", ">"} << LessonRecord{"t", "2", "="};
    // The first five bytes of "e\t \t x" are e and four blanks. With the trailing blanks dropped
    // only e is left. Likewise, "= \t\t\t" plus a high byte cuts to =.
    QTest::newRow("blanks the cut leaves at the end are dropped")
        << QByteArray("[CharacterSet]\r\nLesson1Ltr=e\t \t x\r\nLesson3Spc== \t\t\t\xff\r\n")
        << LessonRecord{"e", "0", ">"} << LessonRecord{"t", "2", "="};
    // An empty value empties only that column, so Ltr and Spc keep their defaults.
    QTest::newRow("empty value stays empty") << QByteArray("[CharacterSet]\r\nLesson1Num=\r\n")
                                             << LessonRecord{"elv", "", ">"} << LessonRecord{"t", "2", "="};
}

void TestLessonTable::workingCopyFromSettingsFile()
{
    QFETCH(QByteArray, file);
    QFETCH(LessonRecord, lesson1);
    QFETCH(LessonRecord, lesson3);
    const PracticeSettings settings = readPracticeSettings(IniFile::parse(file));
    QCOMPARE(settings.Lessons[0], lesson1);
    QCOMPARE(settings.Lessons[2], lesson3);
}

void TestLessonTable::cutKeepsTheFirstFiveCharacters()
{
    LessonTable table = DefaultLessonTable();
    table[0].Ltr = "abcdefg";
    // Six characters cut to five, so the quote at the end goes: "=\"=\"=\"" becomes "=\"=\"=".
    table[17].Spc = "=\"=\"=\"";
    // The first five bytes of "t    xy" are t and four spaces, which trim to t.
    table[2].Ltr = "t    xy";
    const LessonTable cut = cutToWorkingCopy(table);
    QCOMPARE(cut[2].Ltr, QByteArray("t"));
    QCOMPARE(cut[0], (LessonRecord{"abcde", "0", ">"}));
    QCOMPARE(cut[17], (LessonRecord{"", "16", "=\"=\"="}));
    // Lessons the test did not touch come through the cut unchanged.
    QCOMPARE(cut[1], table[1]);
}

QTEST_GUILESS_MAIN(TestLessonTable)
#include "tst_lessontable.moc"
