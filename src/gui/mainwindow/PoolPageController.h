#pragma once

#include "core/material/CharacterPool.h"
#include "core/material/RandomSource.h"

#include <QObject>

#include <array>

class QCheckBox;
class QComboBox;
class QRadioButton;

namespace Ui {
class TfrmCW;
}

namespace piltrane {

class CountWeights;
class MorseTable;
struct MainWindowState;

/// The character set page and the draw choice of the main page: the five category boxes with their
/// histories, the ten set check boxes, the share `spnAnteil`, the draw-choice radio buttons, `btnVorgabe`,
/// the edited mark `lblE` and the umlaut transcription. It owns the window's `CharacterPool`, which the
/// group generators read while a run goes on. UI thread only.
class PoolPageController : public QObject
{
    Q_OBJECT

public:
    /// Puts the page into its first-start state (the texts and set boxes a missing settings file gives,
    /// each text as the first entry of its box's history), connects the handlers and builds the pool.
    PoolPageController(Ui::TfrmCW& form, MainWindowState& state, MorseTable& morseTable, CountWeights& weights,
                       QObject* parent = nullptr);

    /// What random practice text is drawn from; current as of the last BuildPools and draw-choice click.
    CharacterPool& pool() { return m_pool; }
    const CharacterPool& pool() const { return m_pool; }

    /// Where BuildPools takes its first draw from; the session may pass the generator of its run. The source
    /// must outlive this controller or be replaced before it goes.
    void setRandomSource(RandomSource& random) { m_random = &random; }

    /// Rebuilds the pool from the page's controls and enables or disables the draw-choice radio buttons.
    void BuildPools();

    /// The category combo box of a category number 1..CategoryCount (its Tag), else nullptr.
    QComboBox* categoryBox(int categoryNumber) const;
    /// The current text of a category box as Windows-1252 bytes.
    QByteArray categoryText(PoolCategory category) const;
    /// The drop-down history of a category box as Windows-1252 bytes, oldest first.
    QList<QByteArray> categoryHistory(PoolCategory category) const;

    /// Commits the text of one category box: stale word list, edited mark when it differs from the snapshot
    /// taken when the page was entered, and the text enters the box's history unless it is there already.
    void CommitCategoryText(QComboBox* box);
    /// CommitCategoryText on letters, numbers, diacritics, punctuation and prosigns, in that order. Quiet: no
    /// edited mark is shown.
    void CommitAllCategoryTexts(bool quiet = false);
    /// Letters, diacritics, numbers and prosigns get their standard texts; numbers and punctuation move to
    /// set 2 only, set 2 loses letters and diacritics.
    void SetStandardCategories();
    /// What btnVorgabe does, with the quiet flag set for its duration (choosing all characters): the edited
    /// mark stays hidden.
    void RestoreStandardPoolsQuietly();

    /// Whether `lblE` shows that the character set was edited.
    bool editedMarkShown() const;
    void setEditedMark(bool shown);

public slots:
    /// The click handler of all ten set check boxes.
    void ckbBu1Click();
    void btnVorgabeClick();
    void ckbUmlauteClick();
    void rbtMenge1Click();
    void rbtMenge2Click();
    void rbtGetrenntClick();
    void rbtGemischtClick();
    void spnAnteilDblClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void applyStartDefaults();
    void connectHandlers();
    QCheckBox* setBox(int set, PoolCategory category) const;
    QRadioButton* drawRadio(DrawRadio radio) const;
    QComboBox* box(PoolCategory category) const;
    PoolInputs readInputs() const;

    Ui::TfrmCW& m_ui;
    MainWindowState& m_state;
    MorseTable& m_morseTable;
    CountWeights& m_weights;
    CharacterPool m_pool;
    SeededRandom m_ownRandom;
    RandomSource* m_random = &m_ownRandom;
    bool m_quiet = false;
};

} // namespace piltrane
