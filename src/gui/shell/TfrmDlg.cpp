/*
 * Builds the fixed-size exit question and runs it. The constructor sets up the form, a bold
 * 13-pixel font, standard OK and Cancel icons and the button connections, then fills in the texts.
 * Each showing the program asks for refills the texts, focuses Yes and centres the dialog. askExit
 * runs it modally and turns the result into a yes or no.
 */
#include "gui/shell/TfrmDlg.h"

#include "ui_TfrmDlg.h"

#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QStyle>

namespace piltrane {

TfrmDlg::TfrmDlg(std::function<bool()> englishActive, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint), m_ui(std::make_unique<Ui::TfrmDlg>()),
      m_englishActive(std::move(englishActive))
{
    m_ui->setupUi(this);
    setFixedSize(252, 97);

    QFont boldFont = font();
    boldFont.setBold(true);
    boldFont.setPixelSize(13);
    setFont(boldFont);

    m_ui->btnOK->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
    m_ui->btnCancel->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));

    connect(m_ui->btnOK, &QPushButton::clicked, this, &TfrmDlg::btnOKClick);
    connect(m_ui->btnCancel, &QPushButton::clicked, this, &TfrmDlg::btnCancelClick);

    // The texts are in place from construction on, not only after the first showing.
    FormCreate();
}

TfrmDlg::~TfrmDlg() = default;

bool TfrmDlg::askExit()
{
    // Yes gives Accepted, so true; No, Escape and the close box all give Rejected.
    return exec() != QDialog::Rejected;
}

void TfrmDlg::FormCreate()
{
    // These few texts are not in the text table; the dialog carries both languages itself.
    const bool english = !m_englishActive || m_englishActive();
    setWindowTitle(english ? QStringLiteral("Confirm") : QStringLiteral("Bestätigen"));
    m_ui->Label1->setText(english ? QStringLiteral("Exit program?") : QStringLiteral("Programm verlassen?"));
    m_ui->btnOK->setText(english ? QStringLiteral("Yes") : QStringLiteral("Ja"));
    m_ui->btnCancel->setText(english ? QStringLiteral("No") : QStringLiteral("Nein"));
}

void TfrmDlg::showEvent(QShowEvent* event)
{
    // Only showings the program asks for refresh the texts, focus and position; spontaneous show
    // events from the window system leave them alone.
    if (!event->spontaneous()) {
        FormCreate();
        m_ui->btnOK->setFocus();
        // The top-left corner is the free area's centre minus the dialog's own centre: with a
        // free-area centre of (960,520) and a 252x97 rect centred at (125,48), the dialog moves to
        // (835,472).
        if (screen() != nullptr)
            move(screen()->availableGeometry().center() - rect().center());
    }
    QDialog::showEvent(event);
}

void TfrmDlg::btnOKClick()
{
    accept();
}

void TfrmDlg::btnCancelClick()
{
    reject();
}

} // namespace piltrane
