/*
 * Gives the main window key combinations that click buttons found by object name, and Ctrl+1 to
 * Ctrl+9 that switch the tab strip's pages. Each shortcut is owned by the main window. Its lambda
 * checks the target's state each time the key fires, so the key follows the button or tab as that
 * state changes.
 */
#include "gui/mainwindow/KeyboardShortcuts.h"

#include <QAbstractButton>
#include <QShortcut>
#include <QTabBar>
#include <QWidget>

namespace piltrane {

namespace {

struct ButtonKey
{
    const char* button;
    QKeyCombination key;
};

const ButtonKey ButtonKeys[] = {
    {"btnExit", Qt::CTRL | Qt::Key_Q},
    {"ckbExpert", Qt::CTRL | Qt::Key_E},
    {"btnResetRhythm", Qt::CTRL | Qt::Key_R},
};

} // namespace

void addKeyboardShortcuts(QWidget* mainWindow)
{
    for (const ButtonKey& entry : ButtonKeys) {
        // A button the window does not have gets no shortcut, and the loop goes on with the next
        // entry.
        auto* button = mainWindow->findChild<QAbstractButton*>(QLatin1String(entry.button));
        if (!button)
            continue;
        auto* shortcut = new QShortcut(QKeySequence(entry.key), mainWindow);
        QObject::connect(shortcut, &QShortcut::activated, button, [button] {
            if (button->isVisible() && button->isEnabled())
                button->click();
        });
    }
    auto* tabs = mainWindow->findChild<QTabBar*>(QStringLiteral("tabTabSet"));
    if (!tabs)
        return;
    // The strip gets its tabs later in the window's creation; a key for a page it lacks does nothing.
    for (int i = 0; i < 9; ++i) {
        // Key_1 to Key_9 are consecutive codes, so i = 2 makes Ctrl+3, which selects tab index 2.
        auto* shortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key(Qt::Key_1 + i)), mainWindow);
        QObject::connect(shortcut, &QShortcut::activated, tabs, [tabs, i] {
            if (i < tabs->count() && tabs->isEnabled() && tabs->isTabEnabled(i) && tabs->isTabVisible(i))
                tabs->setCurrentIndex(i);
        });
    }
}

} // namespace piltrane
