/*
 * Checks that PasteGuard, installed as an event filter on the whole application, decides whether
 * paste keys reach a text edit. Ctrl+V and Shift+Insert get through only when the clipboard holds
 * text, and other keys pass untouched. WatchedEdit counts the pastes that reach a plain or rich
 * edit, so a blocked key can be told apart from a paste of empty text. init installs the guard
 * before each test. cleanup removes it and clears the clipboard, so no row inherits the previous
 * one's filter or clipboard data.
 */
#include "gui/widgets/PasteGuard.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextEdit>

using namespace piltrane;

namespace {

/// A text edit that tells whether a paste reached it.
template <typename Edit> class WatchedEdit : public Edit
{
public:
    // Counts calls of insertFromMimeData, the step the edit's paste reaches, so a blocked key
    // leaves it at 0.
    int pastes = 0;

protected:
    void insertFromMimeData(const QMimeData* source) override
    {
        ++pastes;
        // Forwarded to the base class so a paste that gets through really inserts its text, which
        // pasteKeys then compares.
        Edit::insertFromMimeData(source);
    }
};

} // namespace

class TestPasteGuard : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void pasteKeys_data();
    void pasteKeys();
    void otherKeysPass();

private:
    // One guard serves every test; it is active only between init and cleanup.
    PasteGuard m_guard;
};

void TestPasteGuard::init()
{
    qApp->installEventFilter(&m_guard);
}

void TestPasteGuard::cleanup()
{
    qApp->removeEventFilter(&m_guard);
    // Cleared so the data set for one row cannot be pasted in the next.
    QGuiApplication::clipboard()->clear();
}

void TestPasteGuard::pasteKeys_data()
{
    QTest::addColumn<bool>("richEdit");
    // "text", "image" or "nothing": data without any format, as X11 hands out when no program holds the clipboard
    QTest::addColumn<QString>("held");
    QTest::addColumn<QString>("text"); // the clipboard's text
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("expected");

    const int ctrl = Qt::ControlModifier;
    const int shift = Qt::ShiftModifier;
    QTest::newRow("text, Ctrl+V") << false << "text"
                                  << "paris" << int(Qt::Key_V) << ctrl << "paris";
    QTest::newRow("text, Shift+Insert") << false << "text"
                                        << "cq" << int(Qt::Key_Insert) << shift << "cq";
    QTest::newRow("nothing, Ctrl+V") << false << "nothing"
                                     << "" << int(Qt::Key_V) << ctrl << "";
    QTest::newRow("nothing, Shift+Insert") << false << "nothing"
                                           << "" << int(Qt::Key_Insert) << shift << "";
    // Data in an image format without text counts as nothing to paste, just like an empty
    // clipboard.
    QTest::newRow("image only") << false << "image"
                                << "" << int(Qt::Key_V) << ctrl << "";
    QTest::newRow("rich edit, text") << true << "text"
                                     << "de" << int(Qt::Key_V) << ctrl << "de";
    QTest::newRow("rich edit, nothing") << true << "nothing"
                                        << "" << int(Qt::Key_V) << ctrl << "";
}

void TestPasteGuard::pasteKeys()
{
    QFETCH(bool, richEdit);
    QFETCH(QString, held);
    QFETCH(QString, text);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, expected);

    // setMimeData hands the object to the clipboard, which takes ownership of it; for "nothing"
    // the data carries no format at all.
    auto* data = new QMimeData;
    if (held == QLatin1String("text"))
        data->setText(text);
    else if (held == QLatin1String("image"))
        data->setData(QStringLiteral("image/png"), QByteArray("\x89PNG", 4));
    QGuiApplication::clipboard()->setMimeData(data);

    WatchedEdit<QPlainTextEdit> plain;
    WatchedEdit<QTextEdit> rich;
    // Only the chosen edit is shown and receives the key; the cast gives both branches of the
    // conditional the same type.
    QWidget* edit = richEdit ? static_cast<QWidget*>(&rich) : &plain;
    edit->show();
    QVERIFY(QTest::qWaitForWindowExposed(edit));
    QTest::keyClick(edit, Qt::Key(key), Qt::KeyboardModifiers(modifiers));

    // A paste with nothing to take never reaches the edit; one with text does.
    const int pastes = richEdit ? rich.pastes : plain.pastes;
    // The counter tells a blocked key (0 pastes) from one that got through with an empty result.
    QCOMPARE(pastes, expected.isEmpty() ? 0 : 1);
    QCOMPARE(richEdit ? rich.toPlainText() : plain.toPlainText(), expected);
}

void TestPasteGuard::otherKeysPass()
{
    QGuiApplication::clipboard()->clear();
    WatchedEdit<QPlainTextEdit> edit;
    edit.show();
    QVERIFY(QTest::qWaitForWindowExposed(&edit));
    // A plain "v" must be typed and Ctrl+A must select it, because the guard acts only on the
    // paste keys; pastes stays 0 because neither key counts as a paste.
    QTest::keyClicks(&edit, QStringLiteral("v"));
    QTest::keyClick(&edit, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(edit.toPlainText(), QStringLiteral("v"));
    QVERIFY(edit.textCursor().hasSelection());
    QCOMPARE(edit.pastes, 0);
}

QTEST_MAIN(TestPasteGuard)
#include "tst_pasteguard.moc"
