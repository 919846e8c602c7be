#pragma once

#include "core/material/CharacterPool.h"

#include <QByteArray>
#include <QList>

#include <functional>

namespace piltrane {

/// Appends `text` to a combo box history unless an entry equals it exactly (case-sensitive).
/// Returns whether it was appended.
bool AddToHistory(QList<QByteArray>& history, const QByteArray& text);

/// What committing one category text asks of its box and of the edited mark.
struct CommitOutcome
{
    bool showEditedMark = false;  ///< show `lblE`; a commit never hides it
    bool appendToHistory = false; ///< the text is new to the box's history
};

/// The rule behind leaving or opening a category box: the text counts as edited when it differs from the
/// box's `CategorySnapshot` entry, unless the quiet flag is set. The word list becomes stale either way.
CommitOutcome CommitCategoryText(const QByteArray& text, const QList<QByteArray>& history,
                                 const QByteArray& snapshotEntry, bool quiet);

/// One category combo box: its current text and its drop-down history (oldest first, no two equal).
struct CategoryBox
{
    QByteArray text;
    QList<QByteArray> history;
};

/// The pool page as values: what the commit and restore rules read and change.
struct PoolPage
{
    std::array<CategoryBox, CategoryCount> boxes; ///< indexed by `index(PoolCategory)`
    SetBoxes sets;
    CategoryTexts categorySnapshot; ///< `CategorySnapshot`: the texts when the page was last entered
    bool editedMark = false;        ///< `lblE` visible
    bool quiet = false;             ///< while set, commits never show the edited mark
    bool wordListStale = false;     ///< `WordListStale`; set here, read and cleared by the session at Start

    CategoryTexts texts() const;
};

/// The page became the current page: its texts become the `CategorySnapshot`.
void TakeCategorySnapshot(PoolPage& page);

/// `CommitCategoryText` on one box of the page.
void CommitCategoryText(PoolPage& page, PoolCategory category);
/// Commits letters, numbers, diacritics, punctuation, prosigns, in that order.
void CommitAllCategoryTexts(PoolPage& page);
/// The same with the quiet flag set for its duration: the texts enter the histories, no edited mark shows.
void CommitAllCategoryTextsQuietly(PoolPage& page);

/// One change the standard pools make to the page: a category text, or a set check box.
struct PoolPageChange
{
    enum class Kind
    {
        Text,
        SetBox
    };
    Kind kind = Kind::Text;
    PoolCategory category = PoolCategory::Letters;
    int set = 1;          ///< SetBox: 1 or 2
    bool checked = false; ///< SetBox: the new state
    QByteArray text;      ///< Text: the new text

    static PoolPageChange setText(PoolCategory category, const QByteArray& text);
    static PoolPageChange setBox(int set, PoolCategory category, bool checked);
};

/// `SetStandardCategories` as an ordered list: letters, diacritics, numbers and prosigns get their standard
/// texts (punctuation is not touched), then the set boxes of numbers and punctuation move to set 2 and
/// set 2 loses letters and diacritics. The boxes it does not name keep their state.
QList<PoolPageChange> StandardCategoryChanges();

/// What `btnVorgabe` changes, in order: the standard punctuation, letters in set 1, no diacritics in set 1 and
/// no prosigns in set 2, then `StandardCategoryChanges`. Result: set 1 the 26 small letters, set 2 the digits
/// followed by ".,?/=".
QList<PoolPageChange> StandardPoolChanges();

/// Called after each set check box whose state a change actually altered, with the page as it is then:
/// the place where the owner rebuilds the pools, as the box's click handler does.
using SetBoxChanged = std::function<void(const PoolPage& page)>;

/// Applies one change. A set box that changes state makes the word list stale and calls `changed`.
void ApplyPoolPageChange(PoolPage& page, const PoolPageChange& change, const SetBoxChanged& changed = {});

/// `SetStandardCategories` applied to the page.
void SetStandardCategories(PoolPage& page, const SetBoxChanged& changed = {});

/// What `btnVorgabe` does: hides the edited mark, applies `StandardPoolChanges` and commits all texts, so
/// a box whose standard text differs from its snapshot entry shows the mark again.
void RestoreStandardPools(PoolPage& page, const SetBoxChanged& changed = {});

/// The same with the quiet flag set around it (choosing all characters): the edited mark stays hidden.
void RestoreStandardPoolsQuietly(PoolPage& page, const SetBoxChanged& changed = {});

} // namespace piltrane
