#include "core/files/WriteFailure.h"

#include "core/text/TextResources.h"

#include <QTest>

#include <cerrno>

using namespace piltrane;

Q_DECLARE_METATYPE(piltrane::WriteFailureReason)

class TestWriteFailure : public QObject
{
    Q_OBJECT

private slots:
    void reasonAndWording_data();
    void reasonAndWording();
};

void TestWriteFailure::reasonAndWording_data()
{
    QTest::addColumn<int>("systemError");
    QTest::addColumn<WriteFailureReason>("reason");
    QTest::addColumn<QString>("english");
    QTest::addColumn<QString>("german");

    QTest::newRow("disk full") << ENOSPC << WriteFailureReason::DiskFull << "The disk is full."
                               << QStringLiteral("Der Datenträger ist voll.");
    QTest::newRow("quota used up") << EDQUOT << WriteFailureReason::DiskFull << "The disk is full."
                                   << QStringLiteral("Der Datenträger ist voll.");
    QTest::newRow("no permission") << EACCES << WriteFailureReason::NoPermission << "Piltrane may not write there."
                                   << QStringLiteral("Dort darf Piltrane nicht schreiben.");
    QTest::newRow("not permitted") << EPERM << WriteFailureReason::NoPermission << "Piltrane may not write there."
                                   << QStringLiteral("Dort darf Piltrane nicht schreiben.");
    QTest::newRow("read-only disk") << EROFS << WriteFailureReason::ReadOnlyDisk << "The disk is read-only."
                                    << QStringLiteral("Der Datenträger ist schreibgeschützt.");
    QTest::newRow("missing folder") << ENOENT << WriteFailureReason::MissingFolder << "The folder does not exist."
                                    << QStringLiteral("Den Ordner gibt es nicht.");
    QTest::newRow("a file in the folder's path")
        << ENOTDIR << WriteFailureReason::MissingFolder << "The folder does not exist."
        << QStringLiteral("Den Ordner gibt es nicht.");
    QTest::newRow("file too large") << EFBIG << WriteFailureReason::FileTooLarge
                                    << "The file would be too large for this disk."
                                    << QStringLiteral("Die Datei wäre zu groß für diesen Datenträger.");
    QTest::newRow("a folder in the file's place")
        << EISDIR << WriteFailureReason::NotRegularFile << "There is no regular file there but a folder or a device."
        << QStringLiteral("Dort steht keine gewöhnliche Datei, sondern ein Ordner oder ein Gerät.");
    // Anything else in the system's own words.
    QTest::newRow("input/output error") << EIO << WriteFailureReason::Other << "system text"
                                        << "system text";
    QTest::newRow("no system call failed") << 0 << WriteFailureReason::Other << "system text"
                                           << "system text";
}

void TestWriteFailure::reasonAndWording()
{
    QFETCH(int, systemError);
    QFETCH(WriteFailureReason, reason);
    QFETCH(QString, english);
    QFETCH(QString, german);

    QCOMPARE(writeFailureReason(systemError), reason);
    const WriteFailure failure{reason, systemError, QStringLiteral("system text")};
    TextResources texts = TextResources::builtIn();
    texts.setLanguage(Language::English);
    QCOMPARE(writeFailureText(texts, failure), english);
    texts.setLanguage(Language::German);
    QCOMPARE(writeFailureText(texts, failure), german);
}

QTEST_GUILESS_MAIN(TestWriteFailure)
#include "tst_writefailure.moc"
