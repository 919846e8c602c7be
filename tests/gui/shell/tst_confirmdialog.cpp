/*
 * Tests the confirmation dialog through its public interface. Each way of answering must close it
 * with the matching Accepted or Rejected result. askExit must turn the answer into a bool and can
 * be asked again. Yes must be the default and focused button, and the texts come from the language
 * callback given to the constructor. That callback is read when the dialog is built and again each
 * time it opens, not when the flag it reads changes.
 */
#include "gui/shell/TfrmDlg.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace piltrane;

namespace {

// Each way a user can answer; the data tables pair each one with the result it must give.
enum class Answer
{
    ReturnKey,
    EnterKey,
    EscapeKey,
    CloseBox,
    ClickYes,
    ClickNo,
};

// Sends answer to an open dialog as real key or mouse input, not as calls to accept or reject.
// Keys go to the focused widget so the default-button and Escape handling see them as typed,
// falling back to the dialog itself when nothing has focus. Buttons are found by object name, so
// renaming btnOK or btnCancel breaks this.
void give(TfrmDlg& dialog, Answer answer)
{
    QWidget* focused = dialog.focusWidget() != nullptr ? dialog.focusWidget() : &dialog;
    switch (answer) {
    case Answer::ReturnKey:
        QTest::keyClick(focused, Qt::Key_Return);
        break;
    case Answer::EnterKey:
        QTest::keyClick(focused, Qt::Key_Enter);
        break;
    case Answer::EscapeKey:
        QTest::keyClick(focused, Qt::Key_Escape);
        break;
    case Answer::CloseBox:
        dialog.close();
        break;
    case Answer::ClickYes:
        QTest::mouseClick(dialog.findChild<QPushButton*>("btnOK"), Qt::LeftButton);
        break;
    case Answer::ClickNo:
        QTest::mouseClick(dialog.findChild<QPushButton*>("btnCancel"), Qt::LeftButton);
        break;
    }
}

} // namespace

class TestConfirmDialog : public QObject
{
    Q_OBJECT

private slots:
    void answers_data();
    void answers();
    void askExit_data();
    void askExit();
    void yesIsDefaultAndFocused();
    void texts_data();
    void texts();
    void languageChangeShowsAtNextShowing();
};

void TestConfirmDialog::answers_data()
{
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<int>("result");
    QTest::newRow("Return") << Answer::ReturnKey << int(QDialog::Accepted);
    QTest::newRow("keypad Enter") << Answer::EnterKey << int(QDialog::Accepted);
    QTest::newRow("click Yes") << Answer::ClickYes << int(QDialog::Accepted);
    QTest::newRow("Escape") << Answer::EscapeKey << int(QDialog::Rejected);
    QTest::newRow("close box") << Answer::CloseBox << int(QDialog::Rejected);
    QTest::newRow("click No") << Answer::ClickNo << int(QDialog::Rejected);
}

void TestConfirmDialog::answers()
{
    QFETCH(Answer, answer);
    QFETCH(int, result);
    // A callback returning true selects the English texts, as the texts rows show; the results do
    // not depend on the language.
    TfrmDlg dialog([] { return true; });
    dialog.open();
    // open() shows the dialog without waiting for an answer, so the test waits for it to appear
    // before answering.
    QTRY_VERIFY(dialog.isVisible());

    give(dialog, answer);
    // Closing can reach the widget through the event loop, hence the retrying check before the
    // result is read.
    QTRY_VERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), result);
}

void TestConfirmDialog::askExit_data()
{
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<bool>("leave");
    QTest::newRow("Yes") << Answer::ReturnKey << true;
    QTest::newRow("No") << Answer::EscapeKey << false;
}

void TestConfirmDialog::askExit()
{
    QFETCH(Answer, answer);
    QFETCH(bool, leave);
    // German texts here. askExit waits for an answer, so each answer is queued on a zero-delay
    // timer that fires once that wait has started.
    TfrmDlg dialog([] { return false; });
    QTimer::singleShot(0, &dialog, [&dialog, answer] { give(dialog, answer); });
    QCOMPARE(dialog.askExit(), leave);
    // The dialog lives on and asks again.
    QTimer::singleShot(0, &dialog, [&dialog] { give(dialog, Answer::ClickYes); });
    // A second askExit on the same object must show the dialog again and report the Yes click as
    // true, whatever the first call returned.
    QVERIFY(dialog.askExit());
}

void TestConfirmDialog::yesIsDefaultAndFocused()
{
    TfrmDlg dialog([] { return true; });
    dialog.open();
    QTRY_VERIFY(dialog.isVisible());
    auto* yes = dialog.findChild<QPushButton*>("btnOK");
    QVERIFY(yes->isDefault());
    QCOMPARE(dialog.focusWidget(), yes);
    // The fixed size is part of what is checked; a layout change that alters it fails here.
    QCOMPARE(dialog.size(), QSize(252, 97));
    dialog.reject();
}

void TestConfirmDialog::texts_data()
{
    QTest::addColumn<bool>("english");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("question");
    QTest::addColumn<QString>("yes");
    QTest::addColumn<QString>("no");
    QTest::newRow("English") << true << "Confirm"
                             << "Exit program?"
                             << "Yes"
                             << "No";
    QTest::newRow("German") << false << "Bestätigen"
                            << "Programm verlassen?"
                            << "Ja"
                            << "Nein";
}

void TestConfirmDialog::texts()
{
    QFETCH(bool, english);
    QFETCH(QString, caption);
    QFETCH(QString, question);
    QFETCH(QString, yes);
    QFETCH(QString, no);

    // Capturing english by value fixes the language for the whole row.
    TfrmDlg dialog([english] { return english; });
    dialog.open();
    QCOMPARE(dialog.windowTitle(), caption);
    QCOMPARE(dialog.findChild<QLabel*>("Label1")->text(), question);
    QCOMPARE(dialog.findChild<QPushButton*>("btnOK")->text(), yes);
    QCOMPARE(dialog.findChild<QPushButton*>("btnCancel")->text(), no);
    dialog.reject();
}

void TestConfirmDialog::languageChangeShowsAtNextShowing()
{
    bool english = true;
    TfrmDlg dialog([&english] { return english; });
    auto* question = dialog.findChild<QLabel*>("Label1");
    QCOMPARE(question->text(), QStringLiteral("Exit program?"));

    english = false;
    // Changing the flag alone leaves the shown text as it was; only the next open reads the
    // callback again.
    QCOMPARE(question->text(), QStringLiteral("Exit program?"));
    dialog.open();
    QCOMPARE(question->text(), QStringLiteral("Programm verlassen?"));
    dialog.reject();

    // Text application of the main window empties the caption of every window; showing sets it again.
    dialog.setWindowTitle(QString());
    // The title was emptied above and the language switched back, so this open must restore both
    // caption and question.
    english = true;
    dialog.open();
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Confirm"));
    QCOMPARE(question->text(), QStringLiteral("Exit program?"));
    dialog.reject();
}

QTEST_MAIN(TestConfirmDialog)
#include "tst_confirmdialog.moc"
