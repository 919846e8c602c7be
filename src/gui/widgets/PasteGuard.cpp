/*
 * Stops paste attempts aimed at plain and rich text edits when there is nothing to paste. A key
 * press matching the platform's paste shortcut, or a middle-button press or release where the
 * system has a selection clipboard, is swallowed. That happens only when the target edit is
 * writable and the clipboard in question holds no text, HTML or URLs. textEditOf maps the watched
 * object to its edit, since mouse events arrive at the viewport. Every other event goes on to the
 * base filter.
 */
#include "gui/widgets/PasteGuard.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace piltrane {

namespace {

/// The text edit that `watched` is, or whose viewport it is (mouse events go to the viewport); null otherwise.
QAbstractScrollArea* textEditOf(QObject* watched)
{
    if (qobject_cast<QPlainTextEdit*>(watched) || qobject_cast<QTextEdit*>(watched))
        return static_cast<QAbstractScrollArea*>(watched);
    QObject* parent = watched->parent();
    if (parent && (qobject_cast<QPlainTextEdit*>(parent) || qobject_cast<QTextEdit*>(parent))) {
        auto* edit = static_cast<QAbstractScrollArea*>(parent);
        // Only the edit's viewport counts; any other child of an edit gives null.
        if (edit->viewport() == watched)
            return edit;
    }
    return nullptr;
}

bool isReadOnly(const QAbstractScrollArea* edit)
{
    if (const auto* plain = qobject_cast<const QPlainTextEdit*>(edit))
        return plain->isReadOnly();
    // Reached only with a QTextEdit, since textEditOf returns no other kind.
    return static_cast<const QTextEdit*>(edit)->isReadOnly();
}

} // namespace

bool clipboardHoldsPasteable(QClipboard::Mode mode)
{
    const QMimeData* data = QGuiApplication::clipboard()->mimeData(mode);
    // Null mime data counts as nothing to paste.
    return data && (data->hasText() || data->hasHtml() || data->hasUrls());
}

bool PasteGuard::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress: {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (!key->matches(QKeySequence::Paste))
            break;
        const QAbstractScrollArea* edit = textEditOf(watched);
        // Read-only edits do not paste, so their events pass; returning true consumes the key
        // press.
        if (edit && !isReadOnly(edit) && !clipboardHoldsPasteable(QClipboard::Clipboard))
            return true;
        break;
    }
    case QEvent::MouseButtonPress:
    // Press and release are judged alike, so neither half of the click reaches the edit while the
    // selection is empty.
    case QEvent::MouseButtonRelease: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // Without a selection clipboard a middle click does not paste, so it passes untouched.
        if (mouse->button() != Qt::MiddleButton || !QGuiApplication::clipboard()->supportsSelection())
            break;
        const QAbstractScrollArea* edit = textEditOf(watched);
        if (edit && !isReadOnly(edit) && !clipboardHoldsPasteable(QClipboard::Selection))
            return true;
        break;
    }
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace piltrane
