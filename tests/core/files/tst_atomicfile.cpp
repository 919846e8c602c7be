// Writing a whole file at once: the new bytes in place, or on any failure the old file untouched and a reason.
#include "core/files/AtomicFile.h"
#include "core/files/WriteFailure.h"
#include "support/FileSizeLimit.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>

using namespace piltrane;
using namespace piltrane::test;

class TestAtomicFile : public QObject
{
    Q_OBJECT

private slots:
    void writesNewFileInNewFolder()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("a/b/file.ini"));
        QVERIFY(writeFileAtomically(path, "one\r\ntwo\r\n"));
        QCOMPARE(readAll(path), QByteArray("one\r\ntwo\r\n"));
    }

    void replacesOldFileWhole()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("file.ini"));
        QVERIFY(writeAll(path, QByteArray(5000, 'x')));
        QVERIFY(writeFileAtomically(path, "short"));
        QCOMPARE(readAll(path), QByteArray("short"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("file.ini")});
    }

    void writeCutShortKeepsOldFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("file.ini"));
        const QByteArray old = "old contents";
        QVERIFY(writeAll(path, old));
        QString error;
        bool written = true;
        {
            FileSizeLimit limit(100);
            QVERIFY(limit.active());
            written = writeFileAtomically(path, QByteArray(10000, 'n'), &error);
        }
        QVERIFY(!written);
        QVERIFY(!error.isEmpty());
        QCOMPARE(readAll(path), old);
        // No temporary file is left behind either.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("file.ini")});
    }

    void failureNamesTheSystemError()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("file.ini"));
        WriteFailure failure;
        QVERIFY(writeFileAtomically(path, "fits", nullptr, &failure));
        QCOMPARE(failure.systemError, 0);
        bool written = true;
        {
            FileSizeLimit limit(100);
            QVERIFY(limit.active());
            written = writeFileAtomically(path, QByteArray(10000, 'n'), nullptr, &failure);
        }
        QVERIFY(!written);
        QCOMPARE(failure.systemError, EFBIG);
        QCOMPARE(failure.reason, WriteFailureReason::FileTooLarge);
        QCOMPARE(readAll(path), QByteArray("fits"));
    }

    void folderThatCannotBeMadeFails()
    {
        QTemporaryDir dir;
        const QString blocker = dir.filePath(QStringLiteral("plain"));
        QVERIFY(writeAll(blocker, "a file where a folder would go"));
        QString error;
        QVERIFY(!writeFileAtomically(blocker + QStringLiteral("/file.ini"), "x", &error));
        QVERIFY(error.contains(blocker));
    }
};

QTEST_GUILESS_MAIN(TestAtomicFile)
#include "tst_atomicfile.moc"
