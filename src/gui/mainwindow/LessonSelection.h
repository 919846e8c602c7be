#pragma once

#include "core/lessons/LessonTable.h"

#include <QByteArray>
#include <QObject>

#include <functional>

namespace piltrane {

class CharacterSetPage;
class MainPage;
class TextResources;
class TrainerEngine;

/// What the skill level asks of the window beyond the two pages it works on.
struct LessonSelectionHooks
{
    /// The window's `LessonTable`.
    std::function<const LessonTable&()> lessonTable;
    /// Rebuilds the pool from the pages (the window's BuildPools).
    std::function<void()> buildPools;
    /// Ends a running or paused run (the window's Abort); nothing when none runs.
    std::function<void()> abortRun;
    /// Locks the controls while a preview keys (true) and unlocks them (false).
    std::function<void(bool active)> lockForPreview;
};

/// The skill level: all characters, or lesson N in up-to or new mode. A lesson mode fills the character set
/// page's texts and set boxes from lessons 1..N and allows only group and plain-text practice; the five
/// new-character buttons show lesson N's characters and key one when pressed. Works on the main page and the
/// character set page through their own functions. UI thread only.
class LessonSelection : public QObject
{
    Q_OBJECT

public:
    LessonSelection(MainPage& mainPage, CharacterSetPage& characterSetPage, TrainerEngine& engine,
                    const TextResources& texts, LessonSelectionHooks hooks, QObject* parent = nullptr);

    /// `AllCharactersMode`: true while all characters are chosen.
    bool AllCharactersMode() const { return m_allCharactersMode; }
    /// `NewCharacters`: the chosen lesson's new characters followed by five spaces.
    QByteArray NewCharacters() const { return m_newCharacters; }
    /// `PreviewHeld`: a new-character button is held down, so its preview keys on.
    bool PreviewHeld() const { return m_previewHeld; }
    /// A new-character button was pressed: the preview keys until releasePreview().
    void holdPreview() { m_previewHeld = true; }
    /// The button was let go (any left-button release, or Start).
    void releasePreview() { m_previewHeld = false; }

signals:
    /// The lesson or the skill level changed what the editor's word list is built from.
    void wordListInputChanged();

public slots:
    /// The lesson number changed (or the table, or the language): the buttons follow, and in a lesson mode the
    /// pools are rebuilt unless the program itself is writing the controls.
    void spnLektChange();
    /// `rbtLektBis` or `rbtLektNeu` was chosen.
    void rbtLektNeuClick();
    /// `rbtAlle` was chosen: the standard pools and every practice mode.
    void rbtAlleClick();
    /// The category texts and set boxes from lessons 1..`lesson`, then the pool.
    void BuildLessonPools(int lesson);
    /// New-character button k (1..5) was pressed: its character is keyed once, or until the button is released.
    void btnChr1MouseDown(int k);

private:
    void preview(int k, char c);

    MainPage& m_main;
    CharacterSetPage& m_characterSet;
    TrainerEngine& m_engine;
    const TextResources& m_texts;
    LessonSelectionHooks m_hooks;
    QByteArray m_newCharacters;
    bool m_allCharactersMode = true;
    bool m_previewHeld = false;
};

} // namespace piltrane
