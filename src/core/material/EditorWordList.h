#pragma once

#include <QByteArray>
#include <QCollator>
#include <QList>
#include <QLocale>
#include <QString>

#include <bitset>

namespace piltrane {

/// The words of the editor text for the plain-text modes, as Windows-1252 bytes with A..Z folded to a..z.
/// In text order with repeated words kept, or sorted (locale-aware, ignoring case) with a word that compares
/// equal to one already present left out.
class EditorWordList
{
public:
    enum class Order
    {
        Text,
        Sorted
    };

    explicit EditorWordList(const QLocale& locale = QLocale());

    /// Empties the list and sets its order for the words added next.
    void reset(Order order);
    /// Adds a word: at the end in text order; in sorted order at its place, unless an equal word is there.
    /// Returns whether it was added.
    bool add(const QByteArray& word);

    qsizetype count() const { return m_words.size(); }
    bool isEmpty() const { return m_words.isEmpty(); }
    /// The word at a 0-based index below `count()`.
    const QByteArray& word(qsizetype index) const { return m_words.at(index); }
    const QList<QByteArray>& words() const { return m_words; }
    Order order() const { return m_order; }

private:
    QList<QByteArray> m_words;
    QList<QCollatorSortKey> m_keys; ///< sorted order only, parallel to m_words
    QCollator m_collator;
    Order m_order = Order::Text;
};

/// `FilterAlphabet`: the byte values a word may consist of when the filter is on.
using FilterAlphabet = std::bitset<256>;

/// The space and every character of `set1` and `set2` (A..Z folded to a..z); then ß when s is in, ! when the
/// full stop is in, and, with the umlauts transcribed, ä, ö, ü when e and a, o, u are in.
FilterAlphabet BuildFilterAlphabet(const QByteArray& set1, const QByteArray& set2, bool umlautTranscription);

/// The check boxes the build reads.
struct WordListOptions
{
    bool filter = false;              ///< `ckbFilter`: only words made of the characters in use
    bool sortFiltered = true;         ///< `ckbFilterSort`: a filtered list is sorted, without duplicates
    bool umlautTranscription = false; ///< `ckbUmlaute`: umlauts are keyed as two letters
    QLocale locale;                   ///< the collation of the sorted list
};

/// A..Z folded to a..z; every other byte stays as it is.
QByteArray foldCapitals(QByteArray text);

/// `BuildWordList`: the words of the editor lines (Windows-1252, one entry per line including the lines of
/// the editor's soft wrapping), split at spaces. `set1` and `set2` are the current pool's sets; build the
/// pools first. A word is only closed by a space once it begins with a character of code 32 or above, so a
/// word opened by a control character (a tab, say) swallows the rest of its line.
EditorWordList BuildWordList(const QList<QByteArray>& lines, const QByteArray& set1, const QByteArray& set2,
                             const WordListOptions& options);

/// What `scrWort` shows: the start word's range and position.
struct StartWordBar
{
    int minimum = 0;
    int maximum = 0;
    int position = 0;
    bool operator==(const StartWordBar&) const = default;
};

/// After a build: 1..count at 1, or 0..0 at 0 for an empty list.
StartWordBar scrWortRange(const EditorWordList& list);
/// `lblWort`: the word count.
QString lblWortCaption(const EditorWordList& list);
/// `lblWortNummer`: the start word number, the position of `scrWort`.
QString lblWortNummerCaption(int position);

} // namespace piltrane
