/*
 * Keeps the character set page's controls and the pool built from them in step. Five category
 * combo boxes and two rows of set check boxes are read by readInputs into PoolInputs, turned into
 * a pool by the core BuildPools, and the result feeds back into which draw buttons are enabled or
 * checked. Category texts are committed into each combo's history when the box is left, clicked or
 * its list opened by key, which marks the editor word list stale and may show the edited mark. The
 * standard-values button and its quiet variant apply the core's standard changes and then commit
 * every category.
 */
#include "gui/mainwindow/PoolPageController.h"

#include "ui_TfrmCW.h"

#include "core/material/GroupControls.h"
#include "core/material/PoolPage.h"
#include "core/session/CountWeights.h"
#include "core/text/Cp1252.h"
#include "gui/mainwindow/ControlHelpers.h"
#include "gui/mainwindow/MainWindowState.h"
#include "gui/mainwindow/WindowTexts.h"
#include "gui/widgets/SpinSliderEdit.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QRandomGenerator>

namespace piltrane {

namespace {

// The first-start set boxes: letters in set 1, numbers and punctuation in set 2.
constexpr int DefaultCharSet1Chars = 1;
constexpr int DefaultCharSet2Chars = 12;

constexpr std::array<PoolCategory, CategoryCount> AllCategories{PoolCategory::Letters, PoolCategory::Diacritics,
                                                                PoolCategory::Numbers, PoolCategory::Punctuation,
                                                                PoolCategory::Prosigns};

// Category texts are handled as Windows-1252 bytes so they can be compared with the snapshot in
// MainWindowState and the core defaults.
QByteArray bytesOf(const QString& text)
{
    return Cp1252::fromUnicode(text).bytes;
}

/// The keys that open a combo box's drop-down list.
bool opensDropDown(const QKeyEvent* key)
{
    // F4 opens the list only with no modifier held; the arrow keys open it only with Alt, whatever
    // other modifiers are held too.
    if (key->key() == Qt::Key_F4 && key->modifiers() == Qt::NoModifier)
        return true;
    return (key->key() == Qt::Key_Down || key->key() == Qt::Key_Up) && (key->modifiers() & Qt::AltModifier);
}

} // namespace

PoolPageController::PoolPageController(Ui::TfrmCW& form, MainWindowState& state, MorseTable& morseTable,
                                       CountWeights& weights, QObject* parent)
    : QObject(parent), m_ui(form), m_state(state), m_morseTable(morseTable), m_weights(weights),
      m_ownRandom(QRandomGenerator::global()->generate())
{
    // Defaults are applied before the handlers are connected, so checking the default set boxes
    // does not call ckbBu1Click once per box; the single BuildPools afterwards builds the starting
    // pool.
    applyStartDefaults();
    connectHandlers();
    BuildPools();
}

void PoolPageController::applyStartDefaults()
{
    const CategoryTexts texts = DefaultCategoryTexts();
    for (PoolCategory category : AllCategories) {
        QComboBox* combo = box(category);
        combo->clear();
        // The loaded text is the first entry of the history.
        combo->addItem(Cp1252::toUnicode(texts[index(category)]));
        combo->setCurrentIndex(0);
    }
    // The two masks are expanded into one check state per category for each set; the mapping from
    // bits to categories lives in SetBoxes.
    const SetBoxes boxes = SetBoxes::fromMasks(DefaultCharSet1Chars, DefaultCharSet2Chars);
    for (PoolCategory category : AllCategories) {
        setBox(1, category)->setChecked(boxes.set1[index(category)]);
        setBox(2, category)->setChecked(boxes.set2[index(category)]);
    }
    // The edited mark starts hidden: the page shows the default texts, not edited ones.
    m_ui.lblE->setVisible(false);
}

void PoolPageController::connectHandlers()
{
    for (PoolCategory category : AllCategories) {
        for (int set : {1, 2})
            connect(setBox(set, category), &QCheckBox::toggled, this, &PoolPageController::ckbBu1Click);
        QComboBox* combo = box(category);
        // A category text is a string of characters, not a word: completing "abc" from the history to the
        // whole alphabet would change the set the learner typed.
        combo->setCompleter(nullptr);
        // Each combo is filtered by this object, so eventFilter sees its focus, mouse and key
        // events before the combo does.
        combo->installEventFilter(this);
    }
    connect(m_ui.btnVorgabe, &QPushButton::clicked, this, &PoolPageController::btnVorgabeClick);
    connect(m_ui.ckbUmlaute, &QCheckBox::toggled, this, &PoolPageController::ckbUmlauteClick);
    connectChecked(m_ui.rbtMenge1, this, &PoolPageController::rbtMenge1Click);
    connectChecked(m_ui.rbtMenge2, this, &PoolPageController::rbtMenge2Click);
    connectChecked(m_ui.rbtGetrennt, this, &PoolPageController::rbtGetrenntClick);
    connectChecked(m_ui.rbtGemischt, this, &PoolPageController::rbtGemischtClick);
    connect(m_ui.spnAnteil, &SpinSliderEdit::doubleClicked, this, &PoolPageController::spnAnteilDblClick);
}

QComboBox* PoolPageController::box(PoolCategory category) const
{
    switch (category) {
    case PoolCategory::Letters:
        return m_ui.cmbBu;
    case PoolCategory::Diacritics:
        return m_ui.cmbUml;
    case PoolCategory::Numbers:
        return m_ui.cmbZi;
    case PoolCategory::Punctuation:
        return m_ui.cmbSatzZ;
    case PoolCategory::Prosigns:
        return m_ui.cmbSonderZ;
    }
    // Reached only for a value outside the listed enumerators; callers then hold a null box.
    return nullptr;
}

QComboBox* PoolPageController::categoryBox(int categoryNumber) const
{
    // Category numbers are 1-based; number n maps to the enumerator with value n - 1, and anything
    // outside 1..CategoryCount gives null.
    if (categoryNumber < 1 || categoryNumber > CategoryCount)
        return nullptr;
    return box(static_cast<PoolCategory>(categoryNumber - 1));
}

QCheckBox* PoolPageController::setBox(int set, PoolCategory category) const
{
    const std::array<QCheckBox*, CategoryCount> set1{m_ui.ckbBu1, m_ui.ckbUml1, m_ui.ckbZi1, m_ui.ckbSatzZ1,
                                                     m_ui.ckbSonder1};
    const std::array<QCheckBox*, CategoryCount> set2{m_ui.ckbBu2, m_ui.ckbUml2, m_ui.ckbZi2, m_ui.ckbSatzZ2,
                                                     m_ui.ckbSonder2};
    // Any set other than 1 selects the second row, so a caller passing 0 or 3 gets set 2's box.
    return (set == 1 ? set1 : set2)[index(category)];
}

QRadioButton* PoolPageController::drawRadio(DrawRadio radio) const
{
    switch (radio) {
    case DrawRadio::Set1Only:
        return m_ui.rbtMenge1;
    case DrawRadio::Set2Only:
        return m_ui.rbtMenge2;
    case DrawRadio::Separate:
        return m_ui.rbtGetrennt;
    case DrawRadio::Mixed:
        return m_ui.rbtGemischt;
    }
    return nullptr;
}

QByteArray PoolPageController::categoryText(PoolCategory category) const
{
    return bytesOf(box(category)->currentText());
}

QList<QByteArray> PoolPageController::categoryHistory(PoolCategory category) const
{
    const QComboBox* combo = box(category);
    QList<QByteArray> history;
    for (int i = 0; i < combo->count(); ++i)
        history.append(bytesOf(combo->itemText(i)));
    return history;
}

// ---- the pool ------------------------------------------------------------------------------------------------------

PoolInputs PoolPageController::readInputs() const
{
    PoolInputs inputs;
    SetBoxes boxes;
    for (PoolCategory category : AllCategories) {
        inputs.texts[index(category)] = categoryText(category);
        boxes.set1[index(category)] = setBox(1, category)->isChecked();
        boxes.set2[index(category)] = setBox(2, category)->isChecked();
    }
    inputs.boxes = boxes;
    inputs.share = m_ui.spnAnteil->value();
    // With no draw button chosen the pool draws as with rbtMenge2 (set 1 is not chosen, neither mixed nor
    // separate); only an empty set changes the buttons.
    inputs.radios.selected = DrawRadio::Set2Only;
    for (DrawRadio radio : {DrawRadio::Set1Only, DrawRadio::Set2Only, DrawRadio::Separate, DrawRadio::Mixed}) {
        if (drawRadio(radio)->isChecked())
            inputs.radios.selected = radio;
        inputs.radios.setEnabled(radio, drawRadio(radio)->isEnabled());
    }
    inputs.groupsMode = m_ui.rbtGruppen->isChecked();
    return inputs;
}

void PoolPageController::BuildPools()
{
    // The pool is replaced wholesale; the draw buttons are then made to match what the build
    // allows.
    const PoolBuild build = piltrane::BuildPools(readInputs(), *m_random);
    m_pool = build.pool;
    for (DrawRadio radio : {DrawRadio::Set1Only, DrawRadio::Set2Only, DrawRadio::Separate, DrawRadio::Mixed})
        drawRadio(radio)->setEnabled(build.radios.isEnabled(radio));
    // An empty set forces the draw to the other one; the button's click handler agrees with the new pool.
    if (m_pool.set1.isEmpty() || m_pool.set2.isEmpty())
        setRadioChecked(drawRadio(build.radios.selected), true);
}

void PoolPageController::ckbBu1Click()
{
    // While the program writes controls, such as loading settings, each toggle would rebuild; the
    // caller is expected to rebuild once afterwards.
    if (m_state.UpdatingControls)
        return;
    // Any set change affects which words plain-text practice may send, so Start must rebuild the
    // list.
    m_state.WordListStale = true;
    BuildPools();
}

void PoolPageController::rbtMenge1Click()
{
    SelectDraw(m_pool, DrawRadio::Set1Only);
}

void PoolPageController::rbtMenge2Click()
{
    SelectDraw(m_pool, DrawRadio::Set2Only);
}

void PoolPageController::rbtGetrenntClick()
{
    SelectDraw(m_pool, DrawRadio::Separate);
}

void PoolPageController::rbtGemischtClick()
{
    SelectDraw(m_pool, DrawRadio::Mixed);
}

void PoolPageController::spnAnteilDblClick()
{
    // A double click resets the share to the standard value; the spin box's own change signal
    // carries it on.
    m_ui.spnAnteil->setValue(StandardShare);
}

// ---- category texts ------------------------------------------------------------------------------------------------

bool PoolPageController::eventFilter(QObject* watched, QEvent* event)
{
    auto* combo = qobject_cast<QComboBox*>(watched);
    // Only combo boxes are of interest; other watched objects pass untouched.
    if (!combo)
        return false;
    switch (event->type()) {
    case QEvent::FocusOut: {
        // Leaving the box commits it; a focus that goes to its own drop-down list or to another window does not
        // leave it.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        // Without this check, opening the box's own drop-down or switching windows would commit a
        // half-typed text.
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
    // The event is never consumed: committing only happens before the combo handles it normally.
    return false;
}

void PoolPageController::CommitCategoryText(QComboBox* combo)
{
    // The combo's tag holds its 1-based category number; an untagged box or a number out of range
    // commits nothing.
    const int category = controlTag(combo);
    if (category < 1 || category > CategoryCount)
        return;
    const QByteArray text = bytesOf(combo->currentText());
    QList<QByteArray> history;
    for (int i = 0; i < combo->count(); ++i)
        history.append(bytesOf(combo->itemText(i)));
    const CommitOutcome outcome =
        piltrane::CommitCategoryText(text, history, m_state.CategorySnapshot[category - 1], m_quiet);
    // Set after every commit, even when the text did not change.
    m_state.WordListStale = true;
    if (outcome.showEditedMark)
        setEditedMark(true);
    if (outcome.appendToHistory) {
        // Appending must not change what the box shows.
        const QString shown = combo->currentText();
        combo->addItem(shown);
        // addItem can change the edit text, so the shown text is written back after it.
        combo->setEditText(shown);
    }
}

void PoolPageController::CommitAllCategoryTexts(bool quiet)
{
    const bool wasQuiet = m_quiet;
    // Quiet is ORed with the current flag and restored afterwards, so a nested call inside a quiet
    // restore cannot turn quiet off early.
    m_quiet = m_quiet || quiet;
    // Letters, numbers, diacritics, punctuation, then prosigns: an order that differs from
    // AllCategories.
    for (PoolCategory category : {PoolCategory::Letters, PoolCategory::Numbers, PoolCategory::Diacritics,
                                  PoolCategory::Punctuation, PoolCategory::Prosigns})
        CommitCategoryText(box(category));
    m_quiet = wasQuiet;
}

namespace {

/// Makes one standard change on the page's controls; a set box changed by program runs its click handler.
void applyChange(const PoolPageChange& change, QComboBox* combo, QCheckBox* setBox)
{
    if (change.kind == PoolPageChange::Kind::Text)
        combo->setEditText(Cp1252::toUnicode(change.text));
    else
        setBox->setChecked(change.checked);
}

} // namespace

void PoolPageController::SetStandardCategories()
{
    for (const PoolPageChange& change : StandardCategoryChanges())
        applyChange(change, box(change.category), setBox(change.set, change.category));
}

void PoolPageController::btnVorgabeClick()
{
    // The mark is hidden before the changes; a commit below may show it again if the core decides
    // the result counts as edited.
    setEditedMark(false);
    for (const PoolPageChange& change : StandardPoolChanges())
        applyChange(change, box(change.category), setBox(change.set, change.category));
    CommitAllCategoryTexts();
}

void PoolPageController::RestoreStandardPoolsQuietly()
{
    const bool wasQuiet = m_quiet;
    // m_quiet is saved and restored around the call, so a caller that was already quiet stays so.
    m_quiet = true;
    btnVorgabeClick();
    m_quiet = wasQuiet;
}

bool PoolPageController::editedMarkShown() const
{
    // isHidden reflects the label's own flag, so the answer is right even while this page is not
    // the visible tab, when isVisible would be false.
    return !m_ui.lblE->isHidden();
}

void PoolPageController::setEditedMark(bool shown)
{
    m_ui.lblE->setVisible(shown);
}

// ---- umlauts -------------------------------------------------------------------------------------------------------

void PoolPageController::ckbUmlauteClick()
{
    m_state.WordListStale = true;
    // Not guarded by UpdatingControls, so loading a setting that toggles this box also rewrites
    // the Morse table and the weights.
    ApplyUmlautTranscription(m_morseTable, m_weights, m_ui.ckbUmlaute->isChecked());
}

} // namespace piltrane
