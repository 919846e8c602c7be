#include "core/material/PoolPage.h"

namespace piltrane {

bool AddToHistory(QList<QByteArray>& history, const QByteArray& text)
{
    if (history.contains(text))
        return false;
    history.append(text);
    return true;
}

CommitOutcome CommitCategoryText(const QByteArray& text, const QList<QByteArray>& history,
                                 const QByteArray& snapshotEntry, bool quiet)
{
    CommitOutcome outcome;
    outcome.showEditedMark = text != snapshotEntry && !quiet;
    outcome.appendToHistory = !history.contains(text);
    return outcome;
}

CategoryTexts PoolPage::texts() const
{
    CategoryTexts result;
    for (int i = 0; i < CategoryCount; ++i)
        result[i] = boxes[i].text;
    return result;
}

void TakeCategorySnapshot(PoolPage& page)
{
    page.categorySnapshot = page.texts();
}

void CommitCategoryText(PoolPage& page, PoolCategory category)
{
    CategoryBox& box = page.boxes[index(category)];
    const CommitOutcome outcome =
        CommitCategoryText(box.text, box.history, page.categorySnapshot[index(category)], page.quiet);
    page.wordListStale = true;
    if (outcome.showEditedMark)
        page.editedMark = true;
    if (outcome.appendToHistory)
        box.history.append(box.text);
}

void CommitAllCategoryTexts(PoolPage& page)
{
    for (PoolCategory category : {PoolCategory::Letters, PoolCategory::Numbers, PoolCategory::Diacritics,
                                  PoolCategory::Punctuation, PoolCategory::Prosigns})
        CommitCategoryText(page, category);
}

void CommitAllCategoryTextsQuietly(PoolPage& page)
{
    page.quiet = true;
    CommitAllCategoryTexts(page);
    page.quiet = false;
}

PoolPageChange PoolPageChange::setText(PoolCategory category, const QByteArray& text)
{
    PoolPageChange change;
    change.kind = Kind::Text;
    change.category = category;
    change.text = text;
    return change;
}

PoolPageChange PoolPageChange::setBox(int set, PoolCategory category, bool checked)
{
    PoolPageChange change;
    change.kind = Kind::SetBox;
    change.category = category;
    change.set = set;
    change.checked = checked;
    return change;
}

QList<PoolPageChange> StandardCategoryChanges()
{
    using C = PoolCategory;
    using P = PoolPageChange;
    return {
        P::setText(C::Letters, StandardLetters), P::setText(C::Diacritics, StandardDiacritics),
        P::setText(C::Numbers, StandardNumbers), P::setText(C::Prosigns, StandardProsigns),
        P::setBox(1, C::Numbers, false),         P::setBox(1, C::Punctuation, false),
        P::setBox(1, C::Prosigns, false),        P::setBox(2, C::Letters, false),
        P::setBox(2, C::Diacritics, false),      P::setBox(2, C::Numbers, true),
        P::setBox(2, C::Punctuation, true),
    };
}

QList<PoolPageChange> StandardPoolChanges()
{
    using C = PoolCategory;
    using P = PoolPageChange;
    QList<PoolPageChange> changes{
        P::setText(C::Punctuation, StandardPunctuation),
        P::setBox(1, C::Letters, true),
        P::setBox(1, C::Diacritics, false),
        P::setBox(2, C::Prosigns, false),
    };
    changes += StandardCategoryChanges();
    return changes;
}

void ApplyPoolPageChange(PoolPage& page, const PoolPageChange& change, const SetBoxChanged& changed)
{
    if (change.kind == PoolPageChange::Kind::Text) {
        page.boxes[index(change.category)].text = change.text;
        return;
    }
    bool& box = (change.set == 1 ? page.sets.set1 : page.sets.set2)[index(change.category)];
    if (box == change.checked)
        return;
    box = change.checked;
    page.wordListStale = true;
    if (changed)
        changed(page);
}

void SetStandardCategories(PoolPage& page, const SetBoxChanged& changed)
{
    for (const PoolPageChange& change : StandardCategoryChanges())
        ApplyPoolPageChange(page, change, changed);
}

void RestoreStandardPools(PoolPage& page, const SetBoxChanged& changed)
{
    page.editedMark = false;
    for (const PoolPageChange& change : StandardPoolChanges())
        ApplyPoolPageChange(page, change, changed);
    CommitAllCategoryTexts(page);
}

void RestoreStandardPoolsQuietly(PoolPage& page, const SetBoxChanged& changed)
{
    page.quiet = true;
    RestoreStandardPools(page, changed);
    page.quiet = false;
}

} // namespace piltrane
