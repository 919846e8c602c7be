/*
 * Exercises SettingsStore, which reads and writes the settings INI file in a folder set through
 * its static setters. Because those setters hold state shared by every store, init points them at
 * a fresh temporary folder before each test and cleanup clears them afterwards. The tests cover
 * four things: a write keeps the file's other lines; load() keeps the settings in the store while
 * read() goes back to the file; noteSettingsRead turns a read's outcome into notes for the user;
 * and a failed write returns a message instead of an empty optional.
 */
#include "core/settings/SettingsStore.h"

#include "core/files/IniFile.h"
#include "core/text/TextResources.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <optional>

using namespace piltrane;
using piltrane::test::readAll;
using piltrane::test::writeAll;

// The store without a window: where it reads and writes, what it tells about reading, and a failed write.
class TestSettingsStore : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void readsAndWritesInTheSettingsFolder();
    void loadKeepsTheSettingsRead();
    void notesTellWhatReadingFound_data();
    void notesTellWhatReadingFound();
    void readOnlyProgramFolderHandsTheSettingsOver();
    void failedWriteIsToldAndKeepsTheFile();

private:
    // Built-in table switched to English, so notes and failure messages can be compared against
    // the English texts.
    TextResources english()
    {
        TextResources texts = TextResources::builtIn();
        texts.setLanguage(Language::English);
        return texts;
    }
    // The path a store should use inside the temporary folder, built from SettingsFileName.
    QString file() const { return QDir(m_dir->path()).filePath(QLatin1String(SettingsFileName)); }

    // Held by pointer so init can make a new folder for each test and cleanup can delete it, which
    // removes its contents.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestSettingsStore::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    // Must run before any store is built, because every test then constructs its store without
    // arguments.
    SettingsStore::setSettingsFolder(m_dir->path());
}

void TestSettingsStore::cleanup()
{
    SettingsStore::setSettingsFolder({});
    // Clears the read-only program folder that readOnlyProgramFolderHandsTheSettingsOver sets, so
    // later tests fall back to the plain settings folder.
    SettingsStore::setProgramFolder({}, true);
    m_dir.reset();
}

void TestSettingsStore::readsAndWritesInTheSettingsFolder()
{
    const SettingsStore store;
    QCOMPARE(store.path(), file());
    QCOMPARE(store.readPath(), file());
    // A comment line and CRLF line ends, so the write below can be checked for keeping lines it
    // does not own.
    QVERIFY(writeAll(file(), "; kept\r\n[General]\r\nParisSpeed=100\r\n"));
    SettingsFileRead read = store.read();
    QCOMPARE(read.status, IniFileStatus::Read);
    QCOMPARE(read.settings.ParisSpeed, 100);
    read.settings.Freq = 800;
    // write() returns an empty optional on success, hence the negation.
    QVERIFY(!store.write(read.settings, english()));
    // The comment is still the first line, so the write updated the existing file rather than
    // replacing its contents.
    QVERIFY(readAll(file()).startsWith("; kept\r\n"));
    QCOMPARE(store.read().settings.Freq, 800);
    // A plain successful read produces no notes at all.
    QVERIFY(store.noteSettingsRead(store.read(), english()).isEmpty());
}

void TestSettingsStore::loadKeepsTheSettingsRead()
{
    SettingsStore store;
    // Before any load, the store holds default-constructed PracticeSettings.
    QCOMPARE(store.settings(), PracticeSettings());
    QVERIFY(writeAll(file(), "[General]\r\nParisSpeed=100\r\n"));
    const SettingsFileRead read = store.load();
    QCOMPARE(read.settings.ParisSpeed, 100);
    QCOMPARE(store.settings(), read.settings);
    // A change the program makes stays in the store, not in the file, until the next load replaces it.
    store.settings().Scandinavian = !read.settings.Scandinavian;
    // read() goes back to the file, which still holds the old value, so the change made in the
    // store does not show there.
    QCOMPARE(store.read().settings.Scandinavian, read.settings.Scandinavian);
    QVERIFY(store.settings() != read.settings);
    // Reloading overwrites the store's changed copy with what the file holds.
    store.load();
    QCOMPARE(store.settings(), read.settings);
}

// size of -1 means no resize, and an empty note means no note is expected.
void TestSettingsStore::notesTellWhatReadingFound_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<qint64>("size");
    QTest::addColumn<QString>("note");

    // With no file written, no note is expected, so a missing file is not reported to the user.
    QTest::newRow("missing") << QByteArray() << qint64(-1) << QString();
    // The file is grown by resize to one byte past MaxIniFileBytes, and the note must name the
    // size limit.
    QTest::newRow("too large") << QByteArray("[General]\r\n") << MaxIniFileBytes + 1
                               << QStringLiteral("is larger than 64 MB");
    // One character over MaxCategoryTextLength in Letters; the note must name the key that was
    // cut.
    QTest::newRow("a category text cut") << "[CharacterSet]\r\nLetters=" + QByteArray(MaxCategoryTextLength + 1, 'a') +
                                                "\r\n"
                                         << qint64(-1) << QStringLiteral("Letters");
}

void TestSettingsStore::notesTellWhatReadingFound()
{
    QFETCH(QByteArray, content);
    QFETCH(qint64, size);
    QFETCH(QString, note);
    if (!content.isEmpty())
        QVERIFY(writeAll(file(), content));
    // Runs after the content is written, so the file keeps that content and is padded out to the
    // requested size.
    if (size >= 0)
        QVERIFY(QFile::resize(file(), size));
    const SettingsStore store;
    const QStringList notes = store.noteSettingsRead(store.read(), english());
    if (note.isEmpty()) {
        QVERIFY(notes.isEmpty());
        return;
    }
    // Each problem row yields exactly one note; the note's text is printed if the substring check
    // fails.
    QCOMPARE(notes.size(), 1);
    QVERIFY2(notes[0].contains(note), qPrintable(notes[0]));
}

void TestSettingsStore::readOnlyProgramFolderHandsTheSettingsOver()
{
    const QString program = QDir(m_dir->path()).filePath(QStringLiteral("program"));
    QVERIFY(QDir().mkpath(program));
    const QString installed = QDir(program).filePath(QLatin1String(SettingsFileName));
    QVERIFY(writeAll(installed, "[General]\r\nParisSpeed=100\r\n"));
    // The current value is saved, then redirected into the temporary folder so the store's
    // configuration folder lands there. It is restored right after construction, so the checks
    // rely on the store having fixed its paths when it was built.
    const QByteArray configHome = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(QDir(m_dir->path()).filePath(QStringLiteral("config"))));
    // Clears the fixed settings folder so the read-only program folder decides where the store
    // reads and writes.
    SettingsStore::setSettingsFolder({});
    SettingsStore::setProgramFolder(program, false);
    const SettingsStore store;
    // isNull tells an unset variable from one set to an empty value, so the original state is
    // restored exactly.
    if (configHome.isNull())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", configHome);

    // Reading uses the installed file, while path(), where writes go, lies under the redirected
    // configuration folder.
    QCOMPARE(store.readPath(), installed);
    QVERIFY(store.path().startsWith(QDir(m_dir->path()).filePath(QStringLiteral("config"))));
    QCOMPARE(store.read().settings.ParisSpeed, 100);
    const QStringList notes = store.noteSettingsRead(store.read(), english());
    // The single note names both the program folder and the new file, in native separators as the
    // user sees them.
    QCOMPARE(notes.size(), 1);
    QVERIFY(notes[0].contains(QDir::toNativeSeparators(program)));
    QVERIFY(notes[0].contains(QDir::toNativeSeparators(store.path())));
}

void TestSettingsStore::failedWriteIsToldAndKeepsTheFile()
{
    // The settings file's place is taken by a folder: nothing can be written there.
    QVERIFY(QDir().mkpath(file()));
    const SettingsStore store;
    const std::optional<QString> failure = store.write(PracticeSettings{}, english());
    QVERIFY(failure);
    const TextResources texts = english();
    // The message starts with the SettingsNotSavedText caption and a newline, and the file path
    // follows in native form.
    QVERIFY2(failure->startsWith(texts.LoadText(SettingsNotSavedText) + QLatin1Char('\n')), qPrintable(*failure));
    QVERIFY(failure->contains(QDir::toNativeSeparators(file())));
    // The failed write leaves the blocking folder in place.
    QVERIFY(QFileInfo(file()).isDir());
}

QTEST_GUILESS_MAIN(TestSettingsStore)
#include "tst_settingsstore.moc"
