#include "support/EveryWindow.h"
#include "support/MainWindowTest.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QTabBar>
#include <QTest>

#include <map>

using namespace piltrane;
using test::Tongue;

namespace {

/// The letter an ampersand marks in `text` (lower case), or a null character; "&&" is a plain ampersand.
QChar mnemonicOf(const QString& text)
{
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text.at(i) != QLatin1Char('&'))
            continue;
        if (text.at(i + 1) == QLatin1Char('&')) {
            ++i;
            continue;
        }
        return text.at(i + 1).toLower();
    }
    return {};
}

struct Mnemonic
{
    QChar letter;
    QString owner; ///< the control's name and text, for the message
};

/// Every Alt letter that works in `root` as it is shown now: buttons, labels with a buddy, group boxes and the
/// tabs of the tab bars that can be seen. Hidden controls (the pages not shown, fields of another unit) do not
/// count; disabled ones do, since they are enabled again later.
QList<Mnemonic> visibleMnemonics(QWidget* root)
{
    QList<Mnemonic> found;
    auto add = [&found](const QWidget* w, const QString& text) {
        if (const QChar letter = mnemonicOf(text); !letter.isNull())
            found.append({letter, QStringLiteral("%1 \"%2\"").arg(w->objectName(), text)});
    };
    QList<QWidget*> widgets = root->findChildren<QWidget*>();
    for (QWidget* w : widgets) {
        if (!w->isVisibleTo(root))
            continue;
        if (auto* button = qobject_cast<QAbstractButton*>(w))
            add(w, button->text());
        else if (auto* label = qobject_cast<QLabel*>(w); label && label->buddy())
            add(w, label->text());
        else if (auto* box = qobject_cast<QGroupBox*>(w))
            add(w, box->title());
        else if (auto* bar = qobject_cast<QTabBar*>(w)) {
            for (int i = 0; i < bar->count(); ++i) {
                if (bar->isTabVisible(i))
                    add(w, bar->tabText(i));
            }
        }
    }
    return found;
}

/// The clashes among the letters `root` shows now, one line each; empty when every letter is unique.
QStringList clashes(QWidget* root, const QString& where)
{
    std::map<QChar, QStringList> owners;
    for (const Mnemonic& m : visibleMnemonics(root))
        owners[m.letter].append(m.owner);
    QStringList lines;
    for (const auto& [letter, names] : owners) {
        if (names.size() > 1)
            lines.append(QStringLiteral("%1: Alt+%2 for %3")
                             .arg(where, QString(letter.toUpper()), names.join(QStringLiteral(", "))));
    }
    return lines;
}

/// The clashes on every page of every notebook in `root`.
QStringList clashesOnEveryPage(QWidget* root, const QString& window)
{
    QStringList lines;
    test::forEveryPage(root, window,
                       [&lines](QWidget* shown, const QString& where) { lines += clashes(shown, where); });
    lines.removeDuplicates();
    return lines;
}

} // namespace

class TestAccelerators : public test::MainWindowTest
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void everyWindowHasUniqueLetters_data();
    void everyWindowHasUniqueLetters();
};

void TestAccelerators::init()
{
    openWindow();
}

void TestAccelerators::cleanup()
{
    closeWindow();
}

void TestAccelerators::everyWindowHasUniqueLetters_data()
{
    QTest::addColumn<Tongue>("tongue");
    QTest::addColumn<bool>("expert");
    QTest::newRow("English") << Tongue::English << false;
    QTest::newRow("English, expert mode") << Tongue::English << true;
    QTest::newRow("German") << Tongue::German << false;
    QTest::newRow("German, expert mode") << Tongue::German << true;
}

void TestAccelerators::everyWindowHasUniqueLetters()
{
    QFETCH(Tongue, tongue);
    QFETCH(bool, expert);
    switchLanguage(tongue);
    // Expert mode shows the rhythm fields and their reset.
    control<QCheckBox>(QStringLiteral("ckbExpert"))->setChecked(expert);

    QStringList lines;
    test::forEveryWindow(*m_window, false,
                         [&lines](QWidget* window, const QString& name) { lines += clashesOnEveryPage(window, name); });
    QVERIFY2(lines.isEmpty(), qPrintable(lines.join(QLatin1Char('\n'))));
}

QTEST_MAIN(TestAccelerators)
#include "tst_accelerators.moc"
