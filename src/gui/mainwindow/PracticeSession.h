#pragma once

#include "core/material/RandomSource.h"
#include "gui/mainwindow/MainWindowState.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

namespace Ui {
class TfrmCW;
}

namespace piltrane {

struct CharacterPool;
class EditorWordList;
class PracticeTextGenerator;
class TfrmCW;
struct GroupControls;

/// One practice run, from the press of btnStart to its end, on the main window's form.
///
///     Idle --btnStart--> Running --btnStart--> Paused --btnStart--> Running
///     Running --duration reached or text exhausted--> EndOfRun (AR) --> Idle
///     Running, Paused --btnFertig--> Idle (no AR)        Running, Paused --QuitRequest--> ended, no AR
///
/// btnStartClick runs the whole run: it hands the mode's text to the keying sequencer one character at a
/// time (HandOver) and waits for the sequencer in a nested event loop that sleeps until the next event
/// (WaitCharTaken). Everything else (ticks, Pause, Continue, Abort, the close flow) runs re-entrantly from
/// that loop and talks to it only through the hand-over flags, AbortRequested and QuitRequest. The driver
/// stays one character ahead of the keying and the accounting one behind. UI thread only.
class PracticeSession : public QObject
{
    Q_OBJECT

public:
    PracticeSession(Ui::TfrmCW& form, TfrmCW& window, QObject* parent = nullptr);
    ~PracticeSession() override;

    /// Asks for the direct file (btnOpen); returns the chosen full name, empty when cancelled. `lastName`
    /// is what the dialog's name field held last. Unset: the system's file dialog.
    std::function<QString(const QString& lastName)> chooseDirectFile;

    /// `DirectFileName`: the file File mode sends; empty until one is chosen.
    QString DirectFileName() const { return m_directFileName; }
    /// Chooses the direct file without the dialog (the editor's load does this); shows its name.
    void setDirectFileName(const QString& fullName);

    /// Greys and disables what must not change while text is sent.
    void LockControls();
    /// Enables them again and returns the session to Idle.
    void UnlockControls();

    /// Waits, pumping events, until the sequencer has taken CurrentChar. True: stop (aborted or quitting).
    bool WaitCharTaken();
    /// The generators' only way to send a character. True: stop.
    bool HandOver(std::uint8_t c);

public slots:
    /// Start, Pause or Continue, by SessionState.
    void btnStartClick();
    /// Abort.
    void btnFertigClick();
    /// Chooses the direct file.
    void btnOpenClick();
    void spnGruppenZahlDblClick();

private:
    void Start();
    void Pause();
    void Continue();
    /// The loops return true when the run has been stopped (aborted or quitting).
    bool runLoop(PracticeTextGenerator& generator);
    bool runFileLoop(PracticeTextGenerator& generator);
    void EndOfRun(PracticeMode mode);
    /// The waiting half of a hand-over: wait, clear CharTaken, account. True: stop.
    bool takeTurn();
    void AccountChar();
    /// Pumps events until the sequencer has finished the character it keys.
    void waitCharFinished();
    bool durationReached() const;
    void BuildPools();
    void BuildWordList();
    CharacterPool& pool();
    const EditorWordList& wordList();
    void refreshGroupControls();
    void setSpinEditsEditable(bool editable);
    void setStartCaption(SessionState state);

    Ui::TfrmCW& m_ui;
    TfrmCW& m_window;
    MainWindowState& m_state;
    bool AbortRequested = false;
    QString m_directFileName;
    QString m_lastDialogName;
    SeededRandom m_random;
    bool NextIsConsonant = false;
    std::unique_ptr<GroupControls> m_groupControls;
};

} // namespace piltrane
