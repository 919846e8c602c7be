#pragma once

class QWidget;

namespace piltrane {

/// Adds the keys for what has no free Alt letter on the main window, whose pages use nearly every letter in both
/// languages: Ctrl+Q Exit, Ctrl+E Expert mode, Ctrl+R the rhythm's Reset, Ctrl+1 to Ctrl+9 the pages in order. A key
/// acts as a click on its control would, and does nothing while that control is hidden or disabled. UI thread only.
void addKeyboardShortcuts(QWidget* mainWindow);

} // namespace piltrane
