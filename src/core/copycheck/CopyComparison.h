#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <cstdint>
#include <optional>
#include <vector>

namespace piltrane {

/// How one position of the compared text came out.
enum class CopyMarkKind
{
    Right,     ///< sent and copied alike (case ignored)
    Wrong,     ///< sent, something else copied in its place
    Missed,    ///< sent, nothing copied for it
    Extra,     ///< copied, nothing sent there
    Separator, ///< a blank of the sent text: it only separates groups and is never right or wrong
};

/// One position of the result, in the order of the sent text with the extra copied characters between.
/// Characters are Windows-1252; `sent` keeps the case it was sent in, `copied` is folded to small letters.
struct CopyMark
{
    CopyMarkKind kind = CopyMarkKind::Right;
    std::uint8_t sent = 0;   ///< for Right, Wrong, Missed, Separator
    std::uint8_t copied = 0; ///< for Right, Wrong, Extra

    bool operator==(const CopyMark&) const = default;
};

/// The comparison of a copy with the sent text.
///
/// Accuracy: right / (sent + extra) in per cent, where `sent` counts the sent characters other than blanks and
/// `extra` the copied characters that stand for nothing sent. A wrong or missed character and an extra one
/// each cost one place, so a copy reaches 100 % only when it holds exactly the sent characters, and pasting
/// more text never raises the figure. Blanks are never counted.
struct CopyCheckResult
{
    std::vector<CopyMark> marks;
    int sentCount = 0;
    int rightCount = 0;
    int wrongCount = 0;
    int missedCount = 0;
    int extraCount = 0; ///< includes `uncomparedCount`
    /// Copied characters beyond the compared length (see compareCopy); they are marked extra at the end.
    int uncomparedCount = 0;

    /// None when nothing was sent and nothing was copied.
    std::optional<double> accuracy() const;
};

/// The characters of the sent text and of a copy are compared in this form: A..Z and the Windows-1252 capitals
/// folded to small letters, so case never counts.
std::uint8_t foldCase(std::uint8_t ch);

/// True for the characters that only separate groups: space, tab, line ends, form feed.
bool isBlank(std::uint8_t ch);

/// The copy as comparable characters (Windows-1252): blanks dropped, case folded, and a bracketed prosign
/// notation ("[AR]", any case) read as the character the program sends for it: [VE] %, [AS] &, [SK] *,
/// [AR] +, [KA] and [CT] >, [BT] =. Anything else in brackets stays as typed.
/// `blankBefore`, when given, receives for each character whether a blank preceded it in the copy.
QByteArray copyCharacters(QByteArrayView copy, std::vector<bool>* blankBefore = nullptr);

/// How many copied characters (blanks not counted) are aligned with `sentCount` sent ones: a quarter more than
/// were sent, at least 1,000 more, fewer for runs so long that the work table would not fit. Characters beyond are counted as extra at the end without aligning them,
/// so a pasted book cannot stall the window; a copy that long is mostly extra anyway.
int comparedCopyLength(int sentCount);

/// Aligns `copy` with `sent` (both Windows-1252) by the fewest substitutions, insertions and deletions over
/// the characters; blanks are not compared and only keep the sent text's groups in the result. Among
/// alignments of equal cost a substitution is preferred to a deletion, and that to an insertion.
/// Time and memory grow with the length times the number of differences, not with the square of the length,
/// and stay bounded (16 MiB of work table): a copy so unlike a long sent text that its cheapest alignment does
/// not fit gets the cheapest one that does.
CopyCheckResult compareCopy(QByteArrayView sent, QByteArrayView copy);

} // namespace piltrane
