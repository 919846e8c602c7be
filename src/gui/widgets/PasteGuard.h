#pragma once

#include <QClipboard>
#include <QObject>

namespace piltrane {

/// Qt's text edits crash (seen with Qt 6.4 on X11) when a paste finds a clipboard that holds nothing: after a
/// fresh login, or once the program that copied has ended. Installed on the application, the guard drops such a
/// paste (the paste keys, and the middle click that pastes the selection) before it reaches a text edit; a paste
/// of something the edit can take goes through untouched.
class PasteGuard : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

/// Whether the clipboard (or the selection, by `mode`) holds something a text edit can paste.
bool clipboardHoldsPasteable(QClipboard::Mode mode);

} // namespace piltrane
