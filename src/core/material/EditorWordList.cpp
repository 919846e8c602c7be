/*
 * Builds the word list of the plain-text modes from the editor lines and gives the start-word bar
 * its range and captions. BuildWordList folds capitals, derives a filter alphabet from the pool's
 * sets, splits lines at spaces and passes admitted words to EditorWordList, which appends them or,
 * when sorted, keeps a parallel list of collation keys for binary search and duplicate rejection.
 */
#include "core/material/EditorWordList.h"

#include "core/text/Cp1252.h"

#include <algorithm>
#include <climits>

namespace piltrane {

EditorWordList::EditorWordList(const QLocale& locale) : m_collator(locale)
{
    // Words are compared regardless of case, so bytes that foldCapitals leaves alone, such as a
    // capital umlaut, still match their small form.
    m_collator.setCaseSensitivity(Qt::CaseInsensitive);
}

void EditorWordList::reset(Order order)
{
    m_words.clear();
    m_keys.clear();
    m_order = order;
}

bool EditorWordList::add(const QByteArray& word)
{
    if (m_order == Order::Text) {
        m_words.append(word);
        return true;
    }
    // The key comes from the Unicode form of the Windows-1252 bytes; lower_bound gives the first
    // key not below it, so an equal key can only sit there.
    QCollatorSortKey key = m_collator.sortKey(Cp1252::toUnicode(word));
    const auto at = std::lower_bound(m_keys.cbegin(), m_keys.cend(), key,
                                     [](const QCollatorSortKey& a, const QCollatorSortKey& b) { return a < b; });
    if (at != m_keys.cend() && at->compare(key) == 0)
        return false;
    const qsizetype pos = at - m_keys.cbegin();
    // Key and word go in at the same position so the two lists stay parallel.
    m_keys.insert(pos, std::move(key));
    m_words.insert(pos, word);
    return true;
}

QByteArray foldCapitals(QByteArray text)
{
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

FilterAlphabet BuildFilterAlphabet(const QByteArray& set1, const QByteArray& set2, bool umlautTranscription)
{
    FilterAlphabet alphabet;
    alphabet.set(' ');
    for (char c : foldCapitals(set1 + set2))
        alphabet.set(static_cast<unsigned char>(c));
    // Characters a learner of the sets can read anyway: ß as s s, ! as a full stop, and umlauts
    // transcribed as two letters. Each test sees the additions before it.
    if (alphabet.test('s'))
        alphabet.set(0xDF);
    if (alphabet.test('.'))
        alphabet.set('!');
    // With set 1 "aeo", ä and ö are added but not ü; without e, no umlaut is added.
    if (umlautTranscription && alphabet.test('e')) {
        if (alphabet.test('a'))
            alphabet.set(0xE4);
        if (alphabet.test('o'))
            alphabet.set(0xF6);
        if (alphabet.test('u'))
            alphabet.set(0xFC);
    }
    return alphabet;
}

EditorWordList BuildWordList(const QList<QByteArray>& lines, const QByteArray& set1, const QByteArray& set2,
                             const WordListOptions& options)
{
    EditorWordList list(options.locale);
    // Sorting applies only to a filtered list; unfiltered words keep text order.
    list.reset(options.filter && options.sortFiltered ? EditorWordList::Order::Sorted : EditorWordList::Order::Text);
    const FilterAlphabet alphabet = BuildFilterAlphabet(set1, set2, options.umlautTranscription);

    for (const QByteArray& line : lines) {
        // The appended space closes the line's last word; an empty line gives just that space and
        // is skipped.
        const QByteArray s = foldCapitals(line) + ' ';
        if (s.size() < 2)
            continue;
        QByteArray word;
        for (char ch : s) {
            if (ch != ' ') {
                word.append(ch);
                continue;
            }
            // Byte-wise, a word at or below a single space is an empty one or one that starts with a control
            // character; it is not closed here and keeps growing.
            if (word.isEmpty() || static_cast<unsigned char>(word[0]) < 32)
                continue;
            const bool admitted = !options.filter || std::all_of(word.cbegin(), word.cend(), [&](char c) {
                return alphabet.test(static_cast<unsigned char>(c));
            });
            if (admitted)
                list.add(word);
            word.clear();
        }
    }
    return list;
}

StartWordBar scrWortRange(const EditorWordList& list)
{
    if (list.count() < 1)
        return {0, 0, 0};
    // The count is clamped because the bar's range is int.
    return {1, static_cast<int>(std::min<qsizetype>(list.count(), INT_MAX)), 1};
}

QString lblWortCaption(const EditorWordList& list)
{
    return QString::number(list.count());
}

QString lblWortNummerCaption(int position)
{
    return QString::number(position);
}

} // namespace piltrane
