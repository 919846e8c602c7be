#include "core/files/IniFile.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace piltrane;
using piltrane::test::readAll;
using piltrane::test::writeAll;

class TestIniFile : public QObject
{
    Q_OBJECT

private slots:
    void value_data();
    void value();
    void readInteger_data();
    void readInteger();
    void readBoolAndString_data();
    void readBoolAndString();
    void write_data();
    void write();
    void unchangedFileIsWrittenBackAsItWas();
    void loadAndSave();
};

void TestIniFile::value_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QByteArray>("section");
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<bool>("found");
    QTest::addColumn<QByteArray>("value");

    const QByteArray general = "[General]\r\n";
    QTest::newRow("exact names") << general + "Freq=700\r\n"
                                 << QByteArray("General") << QByteArray("Freq") << true << QByteArray("700");
    QTest::newRow("names without regard to case") << QByteArray("[gEnErAl]\r\nfREQ=700\r\n") << QByteArray("GENERAL")
                                                  << QByteArray("freq") << true << QByteArray("700");
    QTest::newRow("blanks around key and value are not part of them")
        << general + "  Freq \t=  7 0 \t\r\n"
        << QByteArray("General") << QByteArray("Freq") << true << QByteArray("7 0");
    QTest::newRow("blanks around the section name, text after the bracket")
        << QByteArray(" [ General ] note\r\nFreq=1\r\n") << QByteArray("General") << QByteArray("Freq") << true
        << QByteArray("1");
    QTest::newRow("LF line ends") << QByteArray("[General]\nA=1\nFreq=2\n") << QByteArray("General")
                                  << QByteArray("Freq") << true << QByteArray("2");
    QTest::newRow("CR line ends") << QByteArray("[General]\rA=1\rFreq=2\r") << QByteArray("General")
                                  << QByteArray("Freq") << true << QByteArray("2");
    QTest::newRow("last line without line end")
        << general + "Freq=3" << QByteArray("General") << QByteArray("Freq") << true << QByteArray("3");
    QTest::newRow("the first of two equal keys wins")
        << general + "Freq=1\r\nFREQ=2\r\n"
        << QByteArray("General") << QByteArray("Freq") << true << QByteArray("1");
    QTest::newRow("a second section of the same name is searched after the first")
        << QByteArray("[General]\r\nA=1\r\n[Mode]\r\nFreq=0\r\n[general]\r\nFreq=2\r\nA=3\r\n") << QByteArray("General")
        << QByteArray("Freq") << true << QByteArray("2");
    QTest::newRow("value with equals signs")
        << general + "Lesson3Spc===\r\n"
        << QByteArray("General") << QByteArray("Lesson3Spc") << true << QByteArray("==");
    QTest::newRow("quotes are part of the value")
        << general + "Punctuation=\"?\"\r\n"
        << QByteArray("General") << QByteArray("Punctuation") << true << QByteArray("\"?\"");
    QTest::newRow("empty value") << general + "Freq=\r\n"
                                 << QByteArray("General") << QByteArray("Freq") << true << QByteArray();
    QTest::newRow("missing key") << general + "Fre=1\r\n"
                                 << QByteArray("General") << QByteArray("Freq") << false << QByteArray();
    QTest::newRow("missing section") << QByteArray("[Mode]\r\nFreq=1\r\n") << QByteArray("General")
                                     << QByteArray("Freq") << false << QByteArray();
    QTest::newRow("a key before any section belongs to none")
        << QByteArray("Freq=1\r\n[General]\r\n") << QByteArray("General") << QByteArray("Freq") << false
        << QByteArray();
    QTest::newRow("comment") << general + "  ;Freq=1\r\n#Freq=2\r\n"
                             << QByteArray("General") << QByteArray("Freq") << false << QByteArray();
    QTest::newRow("line without equals sign") << general + "Freq 700\r\n"
                                              << QByteArray("General") << QByteArray("Freq") << false << QByteArray();
    QTest::newRow("unclosed bracket opens no section")
        << general + "[Mode\r\nFreq=4\r\n"
        << QByteArray("General") << QByteArray("Freq") << true << QByteArray("4");
    QTest::newRow("Windows-1252 bytes") << QByteArray("[CharacterSet]\r\nDiacritics=\xE4\xF6\xFC\r\n")
                                        << QByteArray("CharacterSet") << QByteArray("Diacritics") << true
                                        << QByteArray("\xE4\xF6\xFC");
    QTest::newRow("UTF-8 is read as UTF-8")
        << QByteArray("[CharacterSet]\r\nDiacritics=\xC3\xA4\xC3\xB6\xC3\xBC\r\n") << QByteArray("CharacterSet")
        << QByteArray("Diacritics") << true << QByteArray("\xE4\xF6\xFC");
    QTest::newRow("UTF-8 with a character Windows-1252 lacks elsewhere")
        << QByteArray("; \xE2\x86\x92\r\n[CharacterSet]\r\nDiacritics=\xC3\xA4\xE2\x82\xAC\r\n")
        << QByteArray("CharacterSet") << QByteArray("Diacritics") << true << QByteArray("\xE4\x80");
    QTest::newRow("UTF-8: a character Windows-1252 lacks leaves no blank behind")
        << QByteArray("[CharacterSet]\r\nLetters=\xE2\x86\x92 abc \xE2\x86\x92\r\n") << QByteArray("CharacterSet")
        << QByteArray("Letters") << true << QByteArray("abc");
    QTest::newRow("UTF-8 byte-order mark") << QByteArray("\xEF\xBB\xBF[General]\r\nFreq=5\r\n") << QByteArray("General")
                                           << QByteArray("Freq") << true << QByteArray("5");
    QTest::newRow("binary bytes around a key")
        << QByteArray("\x00\xFF[\r\n[General]\r\n\x81\x00\x02\r\nFreq=\x00\x01\r\n", 30) << QByteArray("General")
        << QByteArray("Freq") << true << QByteArray("\x00\x01", 2);
}

void TestIniFile::value()
{
    QFETCH(QByteArray, file);
    QFETCH(QByteArray, section);
    QFETCH(QByteArray, key);
    QFETCH(bool, found);
    QFETCH(QByteArray, value);

    const std::optional<QByteArray> read = IniFile::parse(file).value(section, key);
    QCOMPARE(read.has_value(), found);
    if (found)
        QCOMPARE(*read, value);
}

void TestIniFile::readInteger_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<int>("expected");

    const int d = 77; // the default the test asks with
    QTest::newRow("decimal") << QByteArray("K=42") << 42;
    QTest::newRow("negative") << QByteArray("K=-5") << -5;
    QTest::newRow("plus sign") << QByteArray("K=+5") << 5;
    QTest::newRow("leading zeros") << QByteArray("K=007") << 7;
    QTest::newRow("blanks around") << QByteArray("K =  42 \t") << 42;
    QTest::newRow("dollar hex") << QByteArray("K=$388") << 904;
    QTest::newRow("dollar hex small letters") << QByteArray("K=$ff") << 255;
    QTest::newRow("0x hex") << QByteArray("K=0x388") << 904;
    QTest::newRow("0X hex") << QByteArray("K=0X388") << 904;
    QTest::newRow("negative hex") << QByteArray("K=-$10") << -16;
    QTest::newRow("hex of 32 bits wraps") << QByteArray("K=$FFFFFFFF") << -1;
    QTest::newRow("largest") << QByteArray("K=2147483647") << 2147483647;
    QTest::newRow("smallest") << QByteArray("K=-2147483648") << int(-2147483647 - 1);
    QTest::newRow("decimal overflow") << QByteArray("K=2147483648") << d;
    QTest::newRow("hex over 32 bits") << QByteArray("K=$100000000") << d;
    QTest::newRow("trailing letter") << QByteArray("K=12a") << d;
    QTest::newRow("blank inside") << QByteArray("K=1 2") << d;
    QTest::newRow("fraction") << QByteArray("K=1.5") << d;
    QTest::newRow("dollar alone") << QByteArray("K=$") << d;
    QTest::newRow("0x alone") << QByteArray("K=0x") << d;
    QTest::newRow("sign alone") << QByteArray("K=-") << d;
    QTest::newRow("hex digit beyond f") << QByteArray("K=0x1G") << d;
    QTest::newRow("hex digits without prefix") << QByteArray("K=ff") << d;
    QTest::newRow("empty value") << QByteArray("K=") << d;
    QTest::newRow("missing key") << QByteArray("L=1") << d;
}

void TestIniFile::readInteger()
{
    QFETCH(QByteArray, line);
    QFETCH(int, expected);
    const IniFile file = IniFile::parse("[S]\r\n" + line + "\r\n");
    QCOMPARE(file.readInteger("S", "K", 77), expected);
}

void TestIniFile::readBoolAndString_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<bool>("boolDefault");
    QTest::addColumn<bool>("expectedBool");
    QTest::addColumn<QByteArray>("expectedString");

    QTest::newRow("1") << QByteArray("K=1") << false << true << QByteArray("1");
    QTest::newRow("0") << QByteArray("K=0") << true << false << QByteArray("0");
    QTest::newRow("any value other than 0 is true") << QByteArray("K=7") << false << true << QByteArray("7");
    QTest::newRow("hex zero is false") << QByteArray("K=$0") << true << false << QByteArray("$0");
    QTest::newRow("no integer gives the default") << QByteArray("K=yes") << false << false << QByteArray("yes");
    QTest::newRow("empty: default boolean, empty string") << QByteArray("K=") << true << true << QByteArray("");
    QTest::newRow("missing: both defaults") << QByteArray("X=0") << true << true << QByteArray("default");
}

void TestIniFile::readBoolAndString()
{
    QFETCH(QByteArray, line);
    QFETCH(bool, boolDefault);
    QFETCH(bool, expectedBool);
    QFETCH(QByteArray, expectedString);
    const IniFile file = IniFile::parse("[S]\r\n" + line + "\r\n");
    QCOMPARE(file.readBool("S", "K", boolDefault), expectedBool);
    QCOMPARE(file.readString("S", "K", "default"), expectedString);
}

void TestIniFile::write_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArrayList>("assignments"); // "Section|Key|Value", in this order
    QTest::addColumn<QByteArray>("after");

    QTest::newRow("new file") << QByteArray() << QByteArrayList{"General|Freq|700", "Mode|Lesson|3", "General|Max|0"}
                              << QByteArray("[General]\r\nFreq=700\r\nMax=0\r\n\r\n[Mode]\r\nLesson=3\r\n");
    QTest::newRow("an existing key keeps its line and spelling")
        << QByteArray("[general]\r\n  FREQ = 600 \r\nx\r\n") << QByteArrayList{"General|Freq|700"}
        << QByteArray("[general]\r\n  FREQ = 700\r\nx\r\n");
    QTest::newRow("a missing key goes after the last line of its section")
        << QByteArray("[General]\r\nA=1\r\n\r\n[Mode]\r\nB=2\r\n") << QByteArrayList{"General|Freq|700"}
        << QByteArray("[General]\r\nA=1\r\nFreq=700\r\n\r\n[Mode]\r\nB=2\r\n");
    QTest::newRow("a missing section goes at the end")
        << QByteArray("[Mode]\r\nB=2") << QByteArrayList{"General|Freq|7"}
        << QByteArray("[Mode]\r\nB=2\r\n\r\n[General]\r\nFreq=7\r\n");
    QTest::newRow("unknown sections and keys, comments and blank lines stay")
        << QByteArray(
               "; top\r\norphan=1\r\n[X]\r\nq=1\r\n\r\n[General]\r\nno equals\r\n;Freq=1\r\nFreq=1\r\nz=2\r\n\r\n")
        << QByteArrayList{"General|Freq|2", "X|q|5"}
        << QByteArray(
               "; top\r\norphan=1\r\n[X]\r\nq=5\r\n\r\n[General]\r\nno equals\r\n;Freq=1\r\nFreq=2\r\nz=2\r\n\r\n");
    QTest::newRow("the first of two equal keys is the one written")
        << QByteArray("[General]\r\nFreq=1\r\nFreq=9\r\n") << QByteArrayList{"General|Freq|2"}
        << QByteArray("[General]\r\nFreq=2\r\nFreq=9\r\n");
    QTest::newRow("a key goes into the first section of its name")
        << QByteArray("[General]\r\nA=1\r\n[general]\r\nB=1\r\n") << QByteArrayList{"GENERAL|C|3", "General|B|2"}
        << QByteArray("[General]\r\nA=1\r\nC=3\r\n[general]\r\nB=2\r\n");
    QTest::newRow("a key before any section is not touched")
        << QByteArray("Freq=1\r\n") << QByteArrayList{"General|Freq|2"}
        << QByteArray("Freq=1\r\n\r\n[General]\r\nFreq=2\r\n");
    QTest::newRow("LF and CR line ends become CR LF")
        << QByteArray("[General]\nFreq=1\rA=2") << QByteArrayList{"General|Freq|2"}
        << QByteArray("[General]\r\nFreq=2\r\nA=2\r\n");
    QTest::newRow("values with equals signs and quotes")
        << QByteArray() << QByteArrayList{"CharacterSet|Lesson3Spc|=", "CharacterSet|Punctuation|\"?\""}
        << QByteArray("[CharacterSet]\r\nLesson3Spc==\r\nPunctuation=\"?\"\r\n");
    QTest::newRow("line breaks and surrounding blanks cannot stand in a value")
        << QByteArray() << QByteArrayList{"S|A| a\r\nb\r "} << QByteArray("[S]\r\nA=ab\r\n");
    QTest::newRow("an empty value") << QByteArray("[S]\r\nA=1\r\n") << QByteArrayList{"S|A|"}
                                    << QByteArray("[S]\r\nA=\r\n");
    QTest::newRow("Windows-1252 value") << QByteArray() << QByteArrayList{"CharacterSet|Diacritics|\xE4\xF6\xFC"}
                                        << QByteArray("[CharacterSet]\r\nDiacritics=\xE4\xF6\xFC\r\n");
    QTest::newRow("a UTF-8 file is written in Windows-1252")
        << QByteArray("\xEF\xBB\xBF[CharacterSet]\r\nDiacritics=\xC3\xA4\r\n; \xE2\x82\xAC\r\n")
        << QByteArrayList{"CharacterSet|Letters|abc"}
        << QByteArray("[CharacterSet]\r\nDiacritics=\xE4\r\n; \x80\r\nLetters=abc\r\n");
    QTest::newRow("a UTF-8 file with characters Windows-1252 lacks stays UTF-8")
        << QByteArray("\xEF\xBB\xBF; \xE2\x86\x92\r\n[CharacterSet]\r\nDiacritics=\xC3\xA4\r\n")
        << QByteArrayList{"CharacterSet|Diacritics|\xE4\xF6"}
        << QByteArray("\xEF\xBB\xBF; \xE2\x86\x92\r\n[CharacterSet]\r\nDiacritics=\xC3\xA4\xC3\xB6\r\n");
    QTest::newRow("binary bytes stay") << QByteArray("[General]\r\n\x00\xFF\x81[x\r\nFreq=1\r\n", 26)
                                       << QByteArrayList{"General|Freq|2"}
                                       << QByteArray("[General]\r\n\x00\xFF\x81[x\r\nFreq=2\r\n", 26);
}

void TestIniFile::write()
{
    QFETCH(QByteArray, before);
    QFETCH(QByteArrayList, assignments);
    QFETCH(QByteArray, after);

    IniFile file = IniFile::parse(before);
    for (const QByteArray& assignment : assignments) {
        const QByteArrayList parts = assignment.split('|');
        QCOMPARE(parts.size(), 3);
        file.setValue(parts[0], parts[1], parts[2]);
    }
    QCOMPARE(file.serialize(), after);
    // What was written reads back, also after the file has gone through its bytes.
    const IniFile reread = IniFile::parse(file.serialize());
    for (const QByteArray& assignment : assignments) {
        const QByteArrayList parts = assignment.split('|');
        const QByteArray expected = parts[2].trimmed().replace("\r", "").replace("\n", "");
        QCOMPARE(file.value(parts[0], parts[1]).value_or("missing"), expected);
        QCOMPARE(reread.value(parts[0], parts[1]).value_or("missing"), expected);
    }
}

void TestIniFile::unchangedFileIsWrittenBackAsItWas()
{
    const QByteArray original("\r\n; written by hand\r\norphan\r\n[General]\r\nParisSpeed = 40\r\n  \t\r\n"
                              "ParisSpeed=41\r\n[Unknown Section]\r\nkey=value=more\r\n\x00\x01\xFE\r\n[\r\n]\r\n",
                              123);
    QCOMPARE(IniFile::parse(original).serialize(), original);
}

void TestIniFile::loadAndSave()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("sub/folder/Piltrane2.ini");

    IniFileLoad missing = loadIniFile(path);
    QCOMPARE(missing.status, IniFileStatus::Missing);
    QVERIFY(missing.mayReplaceFile());
    QCOMPARE(missing.file.lineCount(), 0);

    // The folder is created on the first save.
    missing.file.writeInteger("General", "Freq", 700);
    QString error;
    QVERIFY2(saveIniFile(path, missing.file, &error), qPrintable(error));
    QCOMPARE(readAll(path), QByteArray("[General]\r\nFreq=700\r\n"));

    const IniFileLoad read = loadIniFile(path);
    QCOMPARE(read.status, IniFileStatus::Read);
    QCOMPARE(read.file.readInteger("General", "Freq", 0), 700);

    QCOMPARE(loadIniFile(dir.path()).status, IniFileStatus::Unreadable);

    // A sparse file costs no disk space.
    const QString huge = dir.filePath("huge.ini");
    QVERIFY(writeAll(huge, "[General]\r\nFreq=1\r\n"));
    QVERIFY(QFile::resize(huge, MaxIniFileBytes + 1));
    const IniFileLoad tooLarge = loadIniFile(huge);
    QCOMPARE(tooLarge.status, IniFileStatus::TooLarge);
    QVERIFY(!tooLarge.mayReplaceFile());
    QCOMPARE(tooLarge.file.readInteger("General", "Freq", 666), 666);
}

QTEST_GUILESS_MAIN(TestIniFile)
#include "tst_inifile.moc"
