#pragma once

#include "core/material/CharacterPool.h"

#include <QByteArray>

#include <array>

namespace piltrane {

/// The notebook's pages, by their index in the tab strip.
constexpr int MainPageIndex = 0;
constexpr int CheckPageIndex = 1;
constexpr int EditorPageIndex = 2;
constexpr int CharacterSetPageIndex = 3;
constexpr int PreferencesPageIndex = 4;

/// Flags the window's areas share about derived state: handlers set them, page switches and Start act on them.
/// The session state itself belongs to the engine. UI thread only.
struct WindowFlags
{
    /// The character set page was entered; the pools are rebuilt at the next page switch.
    bool PoolsStale = false;
    /// The editor text changed since the word list was built.
    bool EditorChanged = false;
    /// Something the editor word list depends on changed; Start rebuilds the list before a plain-text run.
    bool WordListStale = false;
    /// A new-character button is held down; any left-button release clears it.
    bool PreviewHeld = false;
    /// The program itself is writing controls (settings, language); handlers skip rebuilding derived state.
    bool UpdatingControls = false;

    /// The category texts as they were when the character set page was last entered, as Windows-1252 bytes,
    /// indexed by category number - 1.
    std::array<QByteArray, CategoryCount> CategorySnapshot;
};

} // namespace piltrane
