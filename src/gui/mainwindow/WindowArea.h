#pragma once

#include "core/session/SessionState.h"

#include <QObject>

namespace piltrane {

struct PracticeSettings;

/// What a session state asks of the controls.
struct SessionView
{
    SessionState state = SessionState::Idle;
    /// The mode of the run; in group practice the set choice, share and lesson stay usable.
    PracticeMode mode = PracticeMode::Groups;
    /// Paused by the close flow while the learner is asked whether to leave, not by the learner.
    bool askingToLeave = false;
};

/// One area of the main window (a page or the control column): it holds only its own widgets and talks to
/// the others through signals or the engine. The window walks its areas to read and write the settings and
/// to lock or unlock the controls for a session state. UI thread only.
class WindowArea : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    /// Shows this area's part of what was read through its controls, so their handlers run: the practice values
    /// from the model (the file is mapped into it first), the rest from the settings.
    virtual void loadSettings(const PracticeSettings& settings) { Q_UNUSED(settings); }
    /// Writes this area's values that the model does not own (the model's go in through the settings mapping).
    virtual void storeSettings(PracticeSettings& settings) const { Q_UNUSED(settings); }
    /// Greys and disables what must not change in `view`'s state, and enables it again when idle.
    virtual void applySessionState(const SessionView& view) = 0;

    /// `UpdatingControls`: the program itself is writing this area's controls (settings, language), so its
    /// handlers leave derived state alone.
    bool UpdatingControls() const { return m_updatingControls; }
    void setUpdatingControls(bool on) { m_updatingControls = on; }

signals:
    /// Something the editor's word list depends on changed; the list is rebuilt before the next plain-text run.
    void wordListInputChanged();

private:
    bool m_updatingControls = false;
};

} // namespace piltrane
