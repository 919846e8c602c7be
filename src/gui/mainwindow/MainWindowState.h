#pragma once

#include "core/keying/Clock.h"
#include "core/material/CharacterPool.h"

#include <QByteArray>
#include <QStringList>

#include <array>

namespace piltrane {

/// The notebook's pages, by their index in the tab strip.
constexpr int MainPage = 0;
constexpr int CheckPage = 1;
constexpr int EditorPage = 2;
constexpr int CharacterSetPage = 3;
constexpr int PreferencesPage = 4;

/// Whether a practice run exists and whether it sends.
///
///     Idle --Start--> Running --Pause--> Paused --Continue--> Running
///     Running, Paused --Abort, end of text or time--> Idle
///     Running --close request--> Paused (the close flow pauses before it asks)
enum class SessionState
{
    Idle,
    Running,
    Paused,
};

/// Where the practice text of a run comes from.
enum class PracticeMode
{
    File,
    PlainText,
    Groups,
    EasyGroups,
    RandomText,
    SyntheticCalls,
};

/// The main window's program state that its areas share: flags and counters that handlers set and loops
/// observe. Plain fields named as everywhere else in the program, because handlers re-entered from nested
/// event loops talk to the outer loop only through them. UI thread only.
struct MainWindowState
{
    SessionState sessionState = SessionState::Idle;
    PracticeMode practiceMode = PracticeMode::Groups;

    /// The program is to end; the wait loop of a running practice obeys it.
    bool QuitRequest = false;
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
    /// ComputeElementTimes is writing the spacing fields; their change handler leaves Farnsworth spacing on.
    bool TimingBusy = false;
    /// Speeds are shown and entered in words per minute.
    bool SpeedInWpm = false;
    /// A run in File mode has been started since the program began.
    bool FileRunStarted = false;

    /// The category texts as they were when the character set page was last entered, as Windows-1252 bytes,
    /// indexed by category number - 1.
    std::array<QByteArray, CategoryCount> CategorySnapshot;

    /// Elapsed time of the run frozen at a pause.
    Nanos PauseElapsed{0};

    /// The words of the editor text that plain-text practice sends.
    QStringList EditorWordList;
    /// The editor's scratch list for loading and adjusting.
    QStringList EditorWorkList;
};

} // namespace piltrane
