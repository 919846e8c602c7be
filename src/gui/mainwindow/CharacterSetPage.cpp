/*
 * Keeps the character-set page's five category boxes and ten set boxes in step with the engine's
 * practice model in both directions. Any toggle or edit writes the whole page into the model, and
 * a model change of the character sets is copied back onto the controls. The shared flag
 * m_syncingModel stops each direction from echoing into the other while controls are being set. A
 * category text is committed (edited mark, history entry) when its box loses focus or opens its
 * list, and is judged against the snapshot taken by takeCategorySnapshot. The standard button and
 * the quiet restore replay fixed change lists onto the controls and then commit every box.
 */
#include "gui/mainwindow/CharacterSetPage.h"

#include "core/material/PoolPage.h"
#include "core/session/CountWeights.h"
#include "core/settings/PracticeSettings.h"
#include "core/text/Cp1252.h"
#include "gui/mainwindow/ControlHelpers.h"
#include "core/session/TrainerEngine.h"
#include "gui/shell/WindowTexts.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>

namespace piltrane {

namespace {

// The first-start set boxes: letters in set 1, numbers and punctuation in set 2.
constexpr int DefaultCharSet1Chars = 1;
constexpr int DefaultCharSet2Chars = 12;

// The order used by writeModel, followModel and the load routines; CommitAllCategoryTexts uses its
// own order, with numbers before diacritics.
constexpr std::array<PoolCategory, CategoryCount> AllCategories{PoolCategory::Letters, PoolCategory::Diacritics,
                                                                PoolCategory::Numbers, PoolCategory::Punctuation,
                                                                PoolCategory::Prosigns};

// Gives the code-page bytes that the model and the history compare; only the bytes of the
// conversion result are kept.
QByteArray bytesOf(const QString& text)
{
    return Cp1252::fromUnicode(text).bytes;
}

/// The keys that open a combo box's drop-down list.
bool opensDropDown(const QKeyEvent* key)
{
    // F4 counts only without modifiers, while Up or Down count whenever the Alt bit is set, so
    // Alt+Shift+Down also opens the list.
    if (key->key() == Qt::Key_F4 && key->modifiers() == Qt::NoModifier)
        return true;
    return (key->key() == Qt::Key_Down || key->key() == Qt::Key_Up) && (key->modifiers() & Qt::AltModifier);
}

} // namespace

CharacterSetPage::CharacterSetPage(const CharacterSetPageWidgets& widgets, TrainerEngine& engine, QObject* parent)
    : WindowArea(parent), m_w(widgets), m_engine(engine)
{
    // Defaults are applied and written before any signal is connected, so setting up the boxes
    // runs no click handler and writes the model only once.
    applyStartDefaults();
    writeModel();
    for (PoolCategory category : AllCategories) {
        for (int set : {1, 2}) {
            // Two connections per box, run in the order made: writeModel first, then ckbBu1Click.
            connect(setBox(set, category), &QCheckBox::toggled, this, &CharacterSetPage::writeModel);
            connect(setBox(set, category), &QCheckBox::toggled, this, &CharacterSetPage::ckbBu1Click);
        }
        QComboBox* combo = box(category);
        connect(combo, &QComboBox::editTextChanged, this, &CharacterSetPage::writeModel);
        // A category text is a string of characters, not a word: completing "abc" from the history to the
        // whole alphabet would change the set the learner typed.
        combo->setCompleter(nullptr);
        // The page filters each combo's events so that it can commit the text at the moments
        // eventFilter picks.
        combo->installEventFilter(this);
    }
    connect(m_w.btnVorgabe, &QPushButton::clicked, this, &CharacterSetPage::btnVorgabeClick);
    connect(m_w.ckbUmlaute, &QCheckBox::toggled, this, &CharacterSetPage::ckbUmlauteClick);
    connect(m_w.btnEditLekt, &QPushButton::clicked, this, &CharacterSetPage::lessonBuilderClicked);
    connect(&m_engine.model(), &PracticeModel::changed, this, [this](PracticeModel::Value what) {
        // Only the character-set part of a model change is followed; other values leave the page
        // alone.
        if (what == PracticeModel::Value::CharacterSets)
            followModel();
    });
}

void CharacterSetPage::writeModel()
{
    // Returns at once while followModel sets controls: each control it sets fires toggled or
    // editTextChanged, and writing back half-updated controls would overwrite model values not yet
    // copied.
    if (m_syncingModel)
        return;
    m_syncingModel = true;
    PracticeModel& model = m_engine.model();
    for (PoolCategory category : AllCategories) {
        // Every call writes all five texts and all ten flags, so a single changed box rewrites the
        // whole character-set part of the model.
        model.setCategoryText(category, categoryText(category));
        for (int set : {1, 2})
            model.setInSet(set, category, setBox(set, category)->isChecked());
    }
    m_syncingModel = false;
}

void CharacterSetPage::followModel()
{
    // Guards the other way: the model setters called from writeModel emit changed, which would
    // otherwise bring the controls back in here.
    if (m_syncingModel)
        return;
    m_syncingModel = true;
    const PracticeModel& model = m_engine.model();
    // A changed text is typed and committed (edited mark, history), then the boxes are ticked, each running its
    // click handler, letters first.
    for (PoolCategory category : AllCategories) {
        const QByteArray& text = model.categoryTexts()[index(category)];
        // Unchanged texts are skipped, so they get no commit and no history entry.
        if (categoryText(category) != text) {
            setCategoryText(category, text);
            CommitCategoryText(box(category));
        }
    }
    for (int set : {1, 2}) {
        for (PoolCategory category : AllCategories) {
            const bool in = (set == 1 ? model.sets().set1 : model.sets().set2)[index(category)];
            // All of set 1 is set before set 2; each toggle still reaches ckbBu1Click, but
            // writeModel returns at once on the guard.
            setSetBox(set, category, in);
        }
    }
    m_syncingModel = false;
}

void CharacterSetPage::applyStartDefaults()
{
    // Runs before any connection exists, so filling the boxes here writes nothing to the model;
    // the constructor's writeModel call does that afterwards.
    const CategoryTexts texts = DefaultCategoryTexts();
    for (PoolCategory category : AllCategories) {
        QComboBox* combo = box(category);
        // Clearing drops the whole history, leaving the default text as the only entry.
        combo->clear();
        // The loaded text is the first entry of the history.
        combo->addItem(Cp1252::toUnicode(texts[index(category)]));
        combo->setCurrentIndex(0);
    }
    const SetBoxes boxes = SetBoxes::fromMasks(DefaultCharSet1Chars, DefaultCharSet2Chars);
    for (PoolCategory category : AllCategories) {
        setBox(1, category)->setChecked(boxes.set1[index(category)]);
        setBox(2, category)->setChecked(boxes.set2[index(category)]);
    }
}

void CharacterSetPage::loadSettings(const PracticeSettings& settings)
{
    loadUmlautSetting(settings);
    loadCategorySettings();
}

void CharacterSetPage::loadUmlautSetting(const PracticeSettings& settings)
{
    m_w.ckbUmlaute->setChecked(settings.NoDiacriticUmlaut);
}

// Rebuilds each box's history as one entry holding the model's text, then ticks the boxes from the
// model's sets; the umlaut setting is not part of the model and is loaded separately.
void CharacterSetPage::loadCategorySettings()
{
    // Taken first: each text and box writes the whole page back into the model.
    const CategoryTexts texts = m_engine.model().categoryTexts();
    const SetBoxes boxes = m_engine.model().sets();
    for (PoolCategory category : AllCategories) {
        QComboBox* combo = box(category);
        combo->clear();
        combo->addItem(Cp1252::toUnicode(texts[index(category)]));
        combo->setCurrentIndex(0);
    }
    for (PoolCategory category : AllCategories) {
        setBox(1, category)->setChecked(boxes.set1[index(category)]);
        setBox(2, category)->setChecked(boxes.set2[index(category)]);
    }
}

void CharacterSetPage::storeSettings(PracticeSettings& settings) const
{
    // Only the umlaut flag goes into the settings; the texts and sets live in the model.
    settings.NoDiacriticUmlaut = m_w.ckbUmlaute->isChecked();
}

QComboBox* CharacterSetPage::box(PoolCategory category) const
{
    switch (category) {
    case PoolCategory::Letters:
        return m_w.cmbBu;
    case PoolCategory::Diacritics:
        return m_w.cmbUml;
    case PoolCategory::Numbers:
        return m_w.cmbZi;
    case PoolCategory::Punctuation:
        return m_w.cmbSatzZ;
    case PoolCategory::Prosigns:
        return m_w.cmbSonderZ;
    }
    // Reached only for a value outside the five enumerators.
    return nullptr;
}

QComboBox* CharacterSetPage::categoryBox(int categoryNumber) const
{
    // The number is one-based: number n maps to the enumerator whose value is n - 1, and 0 or
    // anything above CategoryCount gives null.
    if (categoryNumber < 1 || categoryNumber > CategoryCount)
        return nullptr;
    return box(static_cast<PoolCategory>(categoryNumber - 1));
}

QCheckBox* CharacterSetPage::setBox(int set, PoolCategory category) const
{
    // The arrays are rebuilt on each call; any set value other than 1 picks set 2.
    const std::array<QCheckBox*, CategoryCount> set1{m_w.ckbBu1, m_w.ckbUml1, m_w.ckbZi1, m_w.ckbSatzZ1,
                                                     m_w.ckbSonder1};
    const std::array<QCheckBox*, CategoryCount> set2{m_w.ckbBu2, m_w.ckbUml2, m_w.ckbZi2, m_w.ckbSatzZ2,
                                                     m_w.ckbSonder2};
    return (set == 1 ? set1 : set2)[index(category)];
}

QByteArray CharacterSetPage::categoryText(PoolCategory category) const
{
    return bytesOf(box(category)->currentText());
}

QList<QByteArray> CharacterSetPage::categoryHistory(PoolCategory category) const
{
    const QComboBox* combo = box(category);
    QList<QByteArray> history;
    // Every entry of the drop-down list in order, the loaded text first.
    for (int i = 0; i < combo->count(); ++i)
        history.append(bytesOf(combo->itemText(i)));
    return history;
}

// ---- the pool ------------------------------------------------------------------------------------------------------

void CharacterSetPage::fillPoolInputs(PoolInputs& inputs) const
{
    // Reads the controls directly rather than the model.
    SetBoxes boxes;
    for (PoolCategory category : AllCategories) {
        inputs.texts[index(category)] = categoryText(category);
        boxes.set1[index(category)] = setBox(1, category)->isChecked();
        boxes.set2[index(category)] = setBox(2, category)->isChecked();
    }
    inputs.boxes = boxes;
}

void CharacterSetPage::takeCategorySnapshot()
{
    for (QComboBox* combo : {m_w.cmbBu, m_w.cmbZi, m_w.cmbUml, m_w.cmbSatzZ, m_w.cmbSonderZ}) {
        // The snapshot slot comes from each combo's control tag, not from this list's order; a
        // combo whose tag lies outside 1..CategoryCount is left out.
        const int category = controlTag(combo);
        if (category >= 1 && category <= CategoryCount)
            m_categorySnapshot[category - 1] = bytesOf(combo->currentText());
    }
    m_poolsStale = true;
}

bool CharacterSetPage::umlautTranscription() const
{
    return m_w.ckbUmlaute->isChecked();
}

void CharacterSetPage::applySessionState(const SessionView& view)
{
    // The lesson builder may be opened while the learner has paused, not while text is sent.
    m_w.btnEditLekt->setEnabled(view.state == SessionState::Idle ||
                                (view.state == SessionState::Paused && !view.askingToLeave));
}

void CharacterSetPage::ckbBu1Click()
{
    // Updates made by the program stay silent; only a change made outside them tells listeners
    // that the word list input and the pools changed.
    if (UpdatingControls())
        return;
    emit wordListInputChanged();
    emit poolsChanged();
}

// ---- category texts ------------------------------------------------------------------------------------------------

bool CharacterSetPage::eventFilter(QObject* watched, QEvent* event)
{
    auto* combo = qobject_cast<QComboBox*>(watched);
    // Only combo boxes are handled, and the filter never swallows an event, so the box still gets
    // its focus change, press or key after the commit.
    if (!combo)
        return false;
    switch (event->type()) {
    case QEvent::FocusOut: {
        // Leaving the box commits it; a focus that goes to its own drop-down list or to another window does not
        // leave it.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason)
            CommitCategoryText(combo);
        break;
    }
    case QEvent::MouseButtonPress:
        // A press on the box itself (not on its text field) opens the list: commit first, so the list holds
        // the text.
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
            CommitCategoryText(combo);
        break;
    case QEvent::KeyPress:
        if (opensDropDown(static_cast<QKeyEvent*>(event)))
            CommitCategoryText(combo);
        break;
    default:
        break;
    }
    return false;
}

void CharacterSetPage::CommitCategoryText(QComboBox* combo)
{
    const int category = controlTag(combo);
    // A combo without a valid tag is ignored, since its snapshot slot would be out of range.
    if (category < 1 || category > CategoryCount)
        return;
    const QByteArray text = bytesOf(combo->currentText());
    QList<QByteArray> history;
    for (int i = 0; i < combo->count(); ++i)
        history.append(bytesOf(combo->itemText(i)));
    // The outcome is decided by the free function of the same name from the current text, the
    // whole history, this category's snapshot and the quiet flag.
    const CommitOutcome outcome =
        piltrane::CommitCategoryText(text, history, m_categorySnapshot[category - 1], m_quiet);
    // The word list input is reported as changed on every commit, whatever the outcome.
    emit wordListInputChanged();
    if (outcome.showEditedMark)
        emit editedMarkChanged(true);
    if (outcome.appendToHistory) {
        // Appending must not change what the box shows.
        const QString shown = combo->currentText();
        combo->addItem(shown);
        combo->setEditText(shown);
    }
}

void CharacterSetPage::CommitAllCategoryTexts(bool quiet)
{
    const bool wasQuiet = m_quiet;
    // Quiet can only be switched on here, never off: a caller that is already quiet stays quiet,
    // and the old value comes back after all five commits.
    m_quiet = m_quiet || quiet;
    for (PoolCategory category : {PoolCategory::Letters, PoolCategory::Numbers, PoolCategory::Diacritics,
                                  PoolCategory::Punctuation, PoolCategory::Prosigns})
        CommitCategoryText(box(category));
    m_quiet = wasQuiet;
}

namespace {

/// Makes one standard change on the page's controls; a set box changed by program runs its click handler.
void applyChange(const PoolPageChange& change, QComboBox* combo, QCheckBox* setBox)
{
    // A text change fires editTextChanged and so writeModel; a set-box change fires toggled and so
    // both writeModel and ckbBu1Click.
    if (change.kind == PoolPageChange::Kind::Text)
        combo->setEditText(Cp1252::toUnicode(change.text));
    else
        setBox->setChecked(change.checked);
}

} // namespace

void CharacterSetPage::SetStandardCategories()
{
    // Unlike btnVorgabeClick, no commit follows and the edited mark is left as it is.
    for (const PoolPageChange& change : StandardCategoryChanges())
        applyChange(change, box(change.category), setBox(change.set, change.category));
}

void CharacterSetPage::btnVorgabeClick()
{
    // The edited mark is cleared first; the commits that follow may set it again when an outcome
    // asks for it.
    emit editedMarkChanged(false);
    for (const PoolPageChange& change : StandardPoolChanges())
        applyChange(change, box(change.category), setBox(change.set, change.category));
    CommitAllCategoryTexts();
}

void CharacterSetPage::RestoreStandardPoolsQuietly()
{
    const bool wasQuiet = m_quiet;
    // Stays quiet for the whole button run, its commits included, and then restores the old value
    // so that callers can nest.
    m_quiet = true;
    btnVorgabeClick();
    m_quiet = wasQuiet;
}

void CharacterSetPage::setCategoryText(PoolCategory category, const QByteArray& text)
{
    // Sets only the edit text; the history is left as it is until a commit.
    box(category)->setEditText(Cp1252::toUnicode(text));
}

void CharacterSetPage::setSetBox(int set, PoolCategory category, bool checked)
{
    setBox(set, category)->setChecked(checked);
}

// ---- umlauts -------------------------------------------------------------------------------------------------------

void CharacterSetPage::ckbUmlauteClick()
{
    emit wordListInputChanged();
    // The transcription is applied to the engine's morse table and count weights on every toggle,
    // on or off, including a toggle caused by loadUmlautSetting.
    ApplyUmlautTranscription(m_engine.morseTable(), m_engine.countWeights(), m_w.ckbUmlaute->isChecked());
}

} // namespace piltrane
