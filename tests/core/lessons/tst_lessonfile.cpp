/*
 * Tests loading and saving the lesson file, an INI file that holds Ltr, Num and Spc values per
 * lesson under [CharacterSet] and a Scandinavian flag under [Settings]. init gives each test a
 * fresh temporary folder. A test writes raw bytes with writeAll, then checks what loadLessonFile
 * or loadCheckedLessonFile return, or what saveLessonFile leaves on disk, read back with readAll.
 * The cases cover missing, hand-edited, binary and oversized files, finding the file in another
 * letter case, keeping an existing file's lines and order on save, and mending lessons that exceed
 * five characters or repeat a character.
 */
#include "core/lessons/LessonFile.h"
#include "core/files/IniFile.h"

#include "support/TestFiles.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using namespace piltrane;
using piltrane::test::readAll;
using piltrane::test::writeAll;

class TestLessonFile : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void noFileGivesTheDefaults();
    void reading_data();
    void reading();
    void aNewFileHasTheKeysInLessonOrder();
    void anExistingFileKeepsItsLinesAndOrder();
    void valuesWithEqualsSignsAndQuotesReadBackWhole();
    void aFileCopiedFromWindowsIsFoundInOtherCase();
    void aFailedSaveKeepsTheOldFile();
    void damagedFilesAreMended_data();
    void damagedFilesAreMended();

private:
    // Recreated by init before every test, so each test starts in an empty folder. Replacing the
    // pointer destroys the previous QTemporaryDir, which removes its folder.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestLessonFile::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    // Fails the test at once if the folder could not be made, before any path under it is used.
    QVERIFY(m_dir->isValid());
}

void TestLessonFile::noFileGivesTheDefaults()
{
    // With no file in the folder, lessonFilePath still gives a path named Piltrane.INI, and
    // loading it gives the default table with Scandinavian off.
    const QString path = lessonFilePath(m_dir->path());
    QCOMPARE(QFileInfo(path).fileName(), QStringLiteral("Piltrane.INI"));
    const LessonFileContents contents = loadLessonFile(path);
    QCOMPARE(contents.table, DefaultLessonTable());
    QVERIFY(!contents.Scandinavian);
}

void TestLessonFile::reading_data()
{
    // Each row is a whole file as bytes. The test checks lesson 3, lesson 1 and the Scandinavian
    // flag.
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<LessonRecord>("lesson3");
    QTest::addColumn<bool>("scandinavian");
    // A file that names only Lesson3Num keeps the default letters and others of lesson 3, so each
    // key is read on its own: {"t", "9", "="}.
    QTest::newRow("missing letters key takes the default")
        << QByteArray("[CharacterSet]\r\nLesson3Num=9\r\n") << LessonRecord{"t", "9", "="} << false;
    // loadLessonFile keeps all seven letters. The cut to five is tested with loadCheckedLessonFile
    // further down.
    QTest::newRow("seven characters are taken whole")
        << QByteArray("[CharacterSet]\r\nLesson3Ltr=abcdefg\r\n[Settings]\r\nScandinavian=1\r\n")
        << LessonRecord{"abcdefg", "2", "="} << true;
    // Section and key names match in any case, and blanks around names and values are trimmed, so
    // "  lesson3ltr =  xy" gives xy and "scandinavian = 1" sets the flag.
    QTest::newRow("hand-written: other case and blanks")
        << QByteArray("[characterset]\n  lesson3ltr =  xy\n LESSON3SPC= =\n[SETTINGS]\nscandinavian = 1\n")
        << LessonRecord{"xy", "2", "="} << true;
    // A key that is present with an empty value gives an empty column, not the default.
    QTest::newRow("empty values are empty lessons")
        << QByteArray("[CharacterSet]\r\nLesson3Ltr=\r\nLesson3Num=\r\nLesson3Spc=\r\n") << LessonRecord{} << false;
    // The explicit length 10 keeps the bytes after the embedded zero. Such a file must load
    // without error and give the defaults.
    QTest::newRow("binary bytes give the defaults")
        << QByteArray("\x00\xFF\x01[\x02=\x03\n\x80", 10) << LessonRecord{"t", "2", "="} << false;
}

void TestLessonFile::reading()
{
    QFETCH(QByteArray, file);
    QFETCH(LessonRecord, lesson3);
    QFETCH(bool, scandinavian);
    // The file is written under its exact name but loaded through lessonFilePath, as the program
    // finds it.
    const QString path = QDir(m_dir->path()).filePath(QStringLiteral("Piltrane.INI"));
    QVERIFY(writeAll(path, file));
    const LessonFileContents contents = loadLessonFile(lessonFilePath(m_dir->path()));
    // table is zero-based, so index 2 is lesson 3. Index 0 is checked to stay at its default.
    QCOMPARE(contents.table[2], lesson3);
    QCOMPARE(contents.table[0], DefaultLessonTable()[0]);
    QCOMPARE(contents.Scandinavian, scandinavian);
}

void TestLessonFile::aNewFileHasTheKeysInLessonOrder()
{
    LessonFileContents contents;
    contents.Scandinavian = true;
    const QString path = lessonFilePath(m_dir->path());
    // With no file present, save writes a complete file. A default LessonFileContents holds the
    // default table, so the expected text is built from DefaultLessonTable.
    QVERIFY(saveLessonFile(path, contents));

    // Expected layout: Ltr, Num and Spc for lessons 1 to LessonCount in that order, then a blank
    // line and [Settings]. Every line ends in CR LF.
    QByteArray expected = "[CharacterSet]\r\n";
    for (int n = 1; n <= LessonCount; ++n) {
        const LessonRecord& record = DefaultLessonTable()[n - 1];
        const QByteArray number = QByteArray::number(n);
        expected += "Lesson" + number + "Ltr=" + record.Ltr + "\r\n";
        expected += "Lesson" + number + "Num=" + record.Num + "\r\n";
        expected += "Lesson" + number + "Spc=" + record.Spc + "\r\n";
    }
    expected += "\r\n[Settings]\r\nScandinavian=1\r\n";
    QCOMPARE(readAll(path), expected);
}

void TestLessonFile::anExistingFileKeepsItsLinesAndOrder()
{
    const QString path = QDir(m_dir->path()).filePath(QStringLiteral("Piltrane.INI"));
    // The existing file has a comment line, [Settings] before [CharacterSet], and lesson keys out
    // of order.
    QVERIFY(writeAll(path, "; my lessons\r\n[Settings]\r\nScandinavian=0\r\n[CharacterSet]\r\nLesson2Ltr=x\r\n"
                           "Lesson1Ltr=y\r\n"));
    LessonFileContents contents;
    contents.table[1].Ltr = "asq";
    contents.table[0].Ltr = "el";
    QVERIFY(saveLessonFile(path, contents));
    const QByteArray written = readAll(path);
    // Save replaces values in place and keeps the comment, the section order and the key order.
    // Keys the file lacked are added after the existing ones, starting with Lesson1Num.
    QVERIFY(written.startsWith("; my lessons\r\n[Settings]\r\nScandinavian=0\r\n[CharacterSet]\r\n"
                               "Lesson2Ltr=asq\r\nLesson1Ltr=el\r\nLesson1Num=0\r\n"));
    // The rewritten file must read back equal to what was saved.
    QCOMPARE(loadLessonFile(path), contents);
}

void TestLessonFile::valuesWithEqualsSignsAndQuotesReadBackWhole()
{
    LessonFileContents contents;
    // The values hold =, quotes and high bytes. They are written raw after the key's =, so
    // Lesson3Spc== must read back as = and "=" must keep its quotes.
    contents.table[2].Spc = "=";
    contents.table[5].Spc = "\"=\"";
    contents.table[6].Spc = "\xE4\xE6%";
    const QString path = lessonFilePath(m_dir->path());
    QVERIFY(saveLessonFile(path, contents));
    QVERIFY(readAll(path).contains("\r\nLesson3Spc==\r\n"));
    QVERIFY(readAll(path).contains("\r\nLesson6Spc=\"=\"\r\n"));
    QCOMPARE(loadLessonFile(path), contents);
}

void TestLessonFile::aFileCopiedFromWindowsIsFoundInOtherCase()
{
    // The file exists only under a lower-case name. lessonFilePath must return that existing path
    // instead of a new Piltrane.INI.
    const QString copied = QDir(m_dir->path()).filePath(QStringLiteral("piltrane.ini"));
    QVERIFY(writeAll(copied, "[CharacterSet]\r\nLesson1Ltr=abc\r\n"));
    const QString path = lessonFilePath(m_dir->path());
    QCOMPARE(path, copied);
    QCOMPARE(loadLessonFile(path).table[0].Ltr, QByteArray("abc"));

    LessonFileContents contents;
    // The save must rewrite the file that was found. Reloading then shows lesson 1's default
    // letters elv in place of abc.
    QVERIFY(saveLessonFile(path, contents));
    // Written to the file found, not to a second one beside it.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), QStringList{QStringLiteral("piltrane.ini")});
    QCOMPARE(loadLessonFile(copied).table[0].Ltr, QByteArray("elv"));
}

void TestLessonFile::aFailedSaveKeepsTheOldFile()
{
    // A folder that cannot exist: its parent is a file. (Permissions would not stop a test run as root.)
    const QString blocker = QDir(m_dir->path()).filePath(QStringLiteral("not-a-folder"));
    // blocker is a regular file, so no path beneath it can be created. The save must fail, fill
    // error, and leave blocker's content as it was.
    QVERIFY(writeAll(blocker, "x"));
    QString error;
    QVERIFY(!saveLessonFile(QDir(blocker).filePath(QStringLiteral("Piltrane.INI")), LessonFileContents{}, &error));
    QVERIFY(!error.isEmpty());
    QCOMPARE(readAll(blocker), QByteArray("x"));

    // A file too large to read is never replaced by one that would lose its lines.
    const QString path = QDir(m_dir->path()).filePath(QStringLiteral("Piltrane.INI"));
    QFile big(path);
    QVERIFY(big.open(QIODevice::WriteOnly));
    // resize makes a file one byte over MaxIniFileBytes without writing any data.
    QVERIFY(big.resize(MaxIniFileBytes + 1));
    big.close();
    // Loading the oversized file gives the default contents. Saving must refuse, because writing
    // out those defaults would drop the file's lines, and the unchanged size shows the file was
    // not touched.
    QCOMPARE(loadLessonFile(path), LessonFileContents{});
    QVERIFY(!saveLessonFile(path, LessonFileContents{}, &error));
    QCOMPARE(QFileInfo(path).size(), MaxIniFileBytes + 1);
}

void TestLessonFile::damagedFilesAreMended_data()
{
    // The file's [CharacterSet] lines; every lesson not named keeps its default.
    QTest::addColumn<QByteArray>("lines");
    // lesson picks a second lesson to inspect. dropped is the count of characters removed while
    // mending.
    QTest::addColumn<int>("lesson"); // 1..18: the lesson to look at besides lesson 1
    QTest::addColumn<LessonRecord>("lesson1");
    QTest::addColumn<LessonRecord>("other");
    QTest::addColumn<int>("dropped");

    const LessonRecord first = DefaultLessonTable()[0];
    // A file with only the [Settings] section is intact, so lesson 2 keeps its default and nothing
    // is dropped.
    QTest::newRow("an intact file drops nothing") << QByteArray() << 2 << first << DefaultLessonTable()[1] << 0;
    // Lesson 1 keeps its first five; a character it could not keep is free for a later lesson, one it kept is not.
    QTest::newRow("sixteen characters in lesson 1")
        << QByteArray("Lesson1Ltr=elvaaaa\r\nLesson1Num=0123\r\nLesson1Spc=>:;()\r\n") << 2
        << LessonRecord{"elva", "0", ""} << LessonRecord{"sq", "", ""} << 12;
    // elvwz fill lesson 1. Its y and its default 0 and > no longer fit. w and z are then dropped
    // where they stood later, 5 in all. y stays free, so lesson 16 keeps m and y.
    QTest::newRow("a full lesson leaves the rest to later ones")
        << QByteArray("Lesson1Ltr=elvwzy\r\n") << 16 << LessonRecord{"elvwz", "", ""} << LessonRecord{"my", "", ""}
        << 5;
    // e already belongs to lesson 1, so lesson 4 keeps oc. In Spc, * stays and = is dropped
    // because lesson 3 holds it: 2 dropped.
    QTest::newRow("a character in two lessons stays in the first")
        << QByteArray("Lesson4Ltr=oec\r\nLesson4Spc=*=\r\n") << 4 << first << LessonRecord{"oc", "", "*"} << 2;
    // Within one lesson the first copy of a repeated character stays and later ones are dropped.
    QTest::newRow("twice in one lesson") << QByteArray("Lesson2Ltr=aas\r\n") << 2 << first << LessonRecord{"as", "", ""}
                                         << 1;
    // The two control or blank bytes inside Ltr and the three before : in Spc are removed, 5 in
    // all. Lesson 2's letters come out as asq.
    QTest::newRow("control bytes and blanks inside a value")
        << QByteArray("Lesson2Ltr=a\x01s\tq\r\nLesson2Spc=\x7F \x1B:\r\n") << 2 << first << LessonRecord{"asq", "", ":"}
        << 5;
    // The four bytes the row names as having no Morse sign, ^ among them, are dropped, and : is
    // kept.
    QTest::newRow("bytes without a Morse sign")
        << QByteArray("Lesson2Spc=\x80\x9F^\xFF:\r\n") << 2 << first << LessonRecord{"asq", "", ":"} << 4;
}

void TestLessonFile::damagedFilesAreMended()
{
    QFETCH(QByteArray, lines);
    QFETCH(int, lesson);
    QFETCH(LessonRecord, lesson1);
    QFETCH(LessonRecord, other);
    QFETCH(int, dropped);

    const QString path = QDir(m_dir->path()).filePath(QStringLiteral("Piltrane.INI"));
    // The [Settings] section after the mended lines shows that mending still leaves the
    // Scandinavian flag read.
    QVERIFY(writeAll(path, "[CharacterSet]\r\n" + lines + "[Settings]\r\nScandinavian=1\r\n"));
    const CheckedLessonFile checked = loadCheckedLessonFile(path);
    QCOMPARE(checked.contents.table[0], lesson1);
    QCOMPARE(checked.contents.table[lesson - 1], other);
    QCOMPARE(checked.dropped, dropped);
    QVERIFY(checked.contents.Scandinavian);

    // What is kept keeps the rules: five characters a lesson at most, each character in one lesson only.
    QByteArray all;
    // Over the whole mended table, no lesson may hold more than MaxLessonCharacters and no
    // character may appear twice anywhere. QVERIFY2 prints the failing lesson's characters. This
    // covers the lessons the rows do not name.
    for (const LessonRecord& record : checked.contents.table) {
        const QByteArray chars = record.Ltr + record.Num + record.Spc;
        QVERIFY2(chars.size() <= MaxLessonCharacters, chars.constData());
        all += chars;
    }
    for (const char c : all)
        QCOMPARE(all.count(c), 1);
}

QTEST_GUILESS_MAIN(TestLessonFile)
#include "tst_lessonfile.moc"
