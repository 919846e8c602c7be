#pragma once

#include "core/material/CharacterPool.h"
#include "gui/mainwindow/WindowArea.h"

#include <QByteArray>
#include <QList>

#include <utility>

class QCheckBox;
class QComboBox;
class QPushButton;

namespace piltrane {

class TrainerEngine;

/// The character set page's widgets.
struct CharacterSetPageWidgets
{
    QComboBox* cmbBu;
    QComboBox* cmbUml;
    QComboBox* cmbZi;
    QComboBox* cmbSatzZ;
    QComboBox* cmbSonderZ;
    QCheckBox* ckbBu1;
    QCheckBox* ckbUml1;
    QCheckBox* ckbZi1;
    QCheckBox* ckbSatzZ1;
    QCheckBox* ckbSonder1;
    QCheckBox* ckbBu2;
    QCheckBox* ckbUml2;
    QCheckBox* ckbZi2;
    QCheckBox* ckbSatzZ2;
    QCheckBox* ckbSonder2;
    QCheckBox* ckbUmlaute;
    QPushButton* btnVorgabe;
    QPushButton* btnEditLekt;
};

/// The character set page: the five category boxes with their histories, the ten set check boxes, `btnVorgabe`
/// and the umlaut transcription. The pool is built from its texts and boxes together with the main page's
/// draw choice; the page asks for that through poolsChanged().
class CharacterSetPage : public WindowArea
{
    Q_OBJECT

public:
    /// Puts the page into its first-start state (the texts and set boxes a missing settings file gives, each
    /// text as the first entry of its box's history) and connects the handlers.
    CharacterSetPage(const CharacterSetPageWidgets& widgets, TrainerEngine& engine, QObject* parent = nullptr);

    void applySessionState(const SessionView& view) override;
    /// The diacritic notation, then the category texts and set boxes (the model's). Reading takes the two apart: the
    /// notation is read with the practice mode, the texts after the rhythm.
    void loadSettings(const PracticeSettings& settings) override;
    void storeSettings(PracticeSettings& settings) const override;
    /// `ckbUmlaute`.
    void loadUmlautSetting(const PracticeSettings& settings);
    /// Each category text of the model, also as the only entry of its box's history, and the set boxes.
    void loadCategorySettings();

    /// Its part of what the pool is built from: the category texts and the set boxes.
    void fillPoolInputs(PoolInputs& inputs) const;
    /// The page was entered: its texts become the `CategorySnapshot`, and the pools are due at the next page
    /// switch (`PoolsStale`).
    void takeCategorySnapshot();
    /// The category texts as they were when the page was last entered, as Windows-1252 bytes, indexed by category
    /// number - 1.
    const CategoryTexts& CategorySnapshot() const { return m_categorySnapshot; }
    /// `PoolsStale`: the page was entered since the pools were last rebuilt at a page switch.
    bool PoolsStale() const { return m_poolsStale; }
    /// Whether the pools are due; they count as rebuilt from now on.
    bool takePoolsStale() { return std::exchange(m_poolsStale, false); }
    bool umlautTranscription() const;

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
    /// Writes a category text into its box as a learner's edit would (not committed).
    void setCategoryText(PoolCategory category, const QByteArray& text);
    /// Ticks or unticks a set check box; a change runs its click handler.
    void setSetBox(int set, PoolCategory category, bool checked);

signals:
    /// A set box changed: the pool is to be rebuilt now.
    void poolsChanged();
    /// The edited mark on the main page is to show or hide.
    void editedMarkChanged(bool shown);
    void lessonBuilderClicked();

public slots:
    /// The click handler of all ten set check boxes.
    void ckbBu1Click();
    void btnVorgabeClick();
    void ckbUmlauteClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void applyStartDefaults();
    /// Writes the texts and set boxes into the engine's model, where they change.
    void writeModel();
    /// Shows what another writer (the copy check) put into the model, as a learner's edits would.
    void followModel();
    QCheckBox* setBox(int set, PoolCategory category) const;
    QComboBox* box(PoolCategory category) const;

    CharacterSetPageWidgets m_w;
    TrainerEngine& m_engine;
    CategoryTexts m_categorySnapshot;
    bool m_poolsStale = false;
    /// The page is writing the model or following it: the other direction waits.
    bool m_syncingModel = false;
    bool m_quiet = false;
};

} // namespace piltrane
