/*
 * Links the main page's skill-level signals to the lesson logic and runs the new-character
 * preview. A change of lesson number reads the lesson's new characters from the lesson table and
 * shows them on the five buttons. In a lesson mode it also rewrites the character set page's texts
 * and set boxes and then rebuilds the pool. Choosing all characters restores the standard pools
 * instead. A press on a new-character button marks the preview held and starts the engine's keying
 * on a later event-loop turn. The engine's previewChanged signal locks the controls and, when the
 * preview ends, clears the shown character.
 */
#include "gui/mainwindow/LessonSelection.h"

#include "core/lessons/LessonPools.h"
#include "core/session/TrainerEngine.h"
#include "core/text/Cp1252.h"
#include "core/text/TextResources.h"
#include "gui/mainwindow/CharacterSetPage.h"
#include "gui/mainwindow/MainPage.h"

#include <QStringList>
#include <QTimer>

namespace piltrane {

namespace {

/// The longest text the preview shows large.
constexpr int PreviewTextLength = 8;

} // namespace

LessonSelection::LessonSelection(MainPage& mainPage, CharacterSetPage& characterSetPage, TrainerEngine& engine,
                                 const TextResources& texts, LessonSelectionHooks hooks, QObject* parent)
    : QObject(parent), m_main(mainPage), m_characterSet(characterSetPage), m_engine(engine), m_texts(texts),
      m_hooks(std::move(hooks))
{
    connect(&m_main, &MainPage::lessonModeChosen, this, &LessonSelection::rbtLektNeuClick);
    connect(&m_main, &MainPage::allCharactersChosenByLearner, this, &LessonSelection::rbtAlleClick);
    connect(&m_main, &MainPage::lessonNumberChanged, this, &LessonSelection::spnLektChange);
    connect(&m_main, &MainPage::newCharacterPressed, this, &LessonSelection::btnChr1MouseDown);
    // The lock hook may be unset. Whenever the preview ends, the large character is cleared
    // whatever started it.
    connect(&m_engine, &TrainerEngine::previewChanged, this, [this](bool active) {
        if (m_hooks.lockForPreview)
            m_hooks.lockForPreview(active);
        if (!active)
            m_main.showPreviewCharacter({});
    });
}

void LessonSelection::spnLektChange()
{
    const int typed = m_main.typedLesson();
    emit wordListInputChanged();
    const bool english = m_texts.EnglishActive();
    // The five captions read at(0) to at(4), so they rely on the trailing spaces the accessor
    // describes. A lesson with two new characters gives two captions and three blank ones.
    m_newCharacters = piltrane::NewCharacters(m_hooks.lessonTable(), typed);
    QStringList captions;
    for (int k = 0; k < 5; ++k)
        captions << Cp1252::toUnicode(newCharacterCaption(m_newCharacters.at(k), english));
    m_main.showNewCharacters(captions, lessonNumberWord(typed, english));
    // While the program itself writes the controls, or with all characters chosen, only the
    // buttons and caption follow; the pools stay as they are.
    if (!m_main.allCharactersChosen() && !m_main.UpdatingControls()) {
        m_main.setEditedMark(false);
        BuildLessonPools(typed);
    }
}

void LessonSelection::rbtLektNeuClick()
{
    spnLektChange();
    m_main.setEditedMark(false);
    m_allCharactersMode = false;
    m_main.restrictToLessonModes();
}

void LessonSelection::rbtAlleClick()
{
    m_main.setEditedMark(false);
    emit wordListInputChanged();
    m_characterSet.RestoreStandardPoolsQuietly();
    m_hooks.buildPools();
    m_allCharactersMode = true;
    m_main.liftLessonRestriction();
}

void LessonSelection::BuildLessonPools(int lesson)
{
    // Only group practice keeps running across a lesson rebuild. Any other running mode is ended
    // first, if the window gave an abort hook.
    if (m_main.chosenMode() != PracticeMode::Groups && m_hooks.abortRun)
        m_hooks.abortRun();
    m_characterSet.SetStandardCategories();
    m_main.chooseMixedDraw();

    const LessonPools pools = ComposeLessonPools(m_hooks.lessonTable(), lesson, m_main.newLessonChosen());
    for (const PoolCategory category : {PoolCategory::Letters, PoolCategory::Diacritics, PoolCategory::Numbers,
                                        PoolCategory::Punctuation, PoolCategory::Prosigns})
        m_characterSet.setCategoryText(category, pools.texts[index(category)]);
    m_characterSet.setSetBox(1, PoolCategory::Diacritics, pools.diacritics);
    m_characterSet.setSetBox(2, PoolCategory::Prosigns, pools.prosigns);

    // The pool is built from the page as just written, before the texts are committed.
    m_hooks.buildPools();
    // The lesson's texts join the boxes' histories without marking the set as edited.
    m_characterSet.CommitAllCategoryTexts(true);
}

void LessonSelection::btnChr1MouseDown(int k)
{
    // k counts from 1. The size check keeps at(k - 1) in range even if the character list is
    // shorter than five.
    if (k < 1 || k > 5 || m_newCharacters.size() < k)
        return;
    const char c = m_newCharacters.at(k - 1);
    // A space is an empty slot with nothing to key. A press is also ignored while a preview
    // already keys or while any run is not idle.
    if (c == ' ' || m_engine.previewing() || m_engine.sessionState() != SessionState::Idle)
        return;
    // Held from the press: a release before the keying begins still keys the character once.
    holdPreview();
    // The preview begins outside the press's own delivery, so the button's events go on meanwhile.
    QTimer::singleShot(0, this, [this, k, c] { preview(k, c); });
}

void LessonSelection::preview(int k, char c)
{
    m_main.showPreviewCharacter(m_main.newCharacterCaption(k).left(PreviewTextLength));
    // The engine calls the lambda to learn whether the button is still held, so releasePreview()
    // stops repeated keying.
    m_engine.previewCharacter(static_cast<std::uint8_t>(c), [this] { return m_previewHeld; });
    // The ticks carry the preview on; its end takes the character away (previewChanged).
    if (!m_engine.previewing())
        m_main.showPreviewCharacter({});
}

} // namespace piltrane
