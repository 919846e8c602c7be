#pragma once

#include <QDialog>

#include <functional>
#include <memory>

namespace Ui {
class TfrmDlg;
}

namespace piltrane {

/// The question whether to leave the program, in the interface language.
///
/// Yes (btnOK, the default button) accepts; No (btnCancel), Escape and the window's close box reject. The texts
/// follow the language in effect each time the dialog is shown, so a language switch shows at the next showing.
///
/// UI thread only.
class TfrmDlg : public QDialog
{
    Q_OBJECT

public:
    /// `englishActive` tells the language in effect; it is asked at creation and at every showing.
    explicit TfrmDlg(std::function<bool()> englishActive, QWidget* parent = nullptr);
    ~TfrmDlg() override;

    /// Shows the dialog modally and returns true unless the learner said No (No, Escape or the close box).
    bool askExit();

    /// Sets the texts in the language in effect; runs at creation and whenever the dialog is shown.
    void FormCreate();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void btnOKClick();
    void btnCancelClick();

    std::unique_ptr<Ui::TfrmDlg> m_ui;
    std::function<bool()> m_englishActive;
};

} // namespace piltrane
