#pragma once

#include <QByteArray>

#include <array>

namespace piltrane {

class RandomSource;

/// The five category texts the learner composes the two sets from. The enumerator's value + 1 is the
/// category number that the combo boxes carry as their tag.
enum class PoolCategory
{
    Letters,
    Diacritics,
    Numbers,
    Punctuation,
    Prosigns
};
inline constexpr int CategoryCount = 5;
constexpr int index(PoolCategory category)
{
    return static_cast<int>(category);
}

/// One byte string per category (Windows-1252), indexed by `index(PoolCategory)`.
using CategoryTexts = std::array<QByteArray, CategoryCount>;

/// The texts that `btnVorgabe` and `SetStandardCategories` restore.
inline constexpr char StandardLetters[] = "abcdefghijklmnopqrstuvwxyz";
inline constexpr char StandardDiacritics[] = "\xE4\xF6\xFC"; // ä ö ü
inline constexpr char StandardNumbers[] = "0123456789";
inline constexpr char StandardPunctuation[] = ".,?/=";
inline constexpr char StandardProsigns[] = "~";
/// The punctuation text a first start begins with: the same five characters in the settings file's order.
inline constexpr char DefaultPunctuation[] = ".,/=?";

/// The texts of a first start (no settings file).
CategoryTexts DefaultCategoryTexts();

/// The two sets `BuildPools` substitutes when both would be empty.
inline constexpr char FallbackSet1[] = "abcdefghijklmnopqrstuvwxyz";
inline constexpr char FallbackSet2[] = "1234567890.,?/=";

/// The ten set check boxes: `ckbBu1`..`ckbSonder1` (set 1) and `ckbBu2`..`ckbSonder2` (set 2),
/// each row indexed by `index(PoolCategory)`.
struct SetBoxes
{
    std::array<bool, CategoryCount> set1{};
    std::array<bool, CategoryCount> set2{};

    /// From the persisted masks `CharSet1Chars` and `CharSet2Chars`: bit 0 letters .. bit 4 prosigns.
    static SetBoxes fromMasks(int charSet1Chars, int charSet2Chars);
    int set1Mask() const;
    int set2Mask() const;

    bool operator==(const SetBoxes&) const = default;
};

/// The four draw-choice radio buttons.
enum class DrawRadio
{
    Set1Only, ///< rbtMenge1
    Set2Only, ///< rbtMenge2
    Separate, ///< rbtGetrennt: both sets, the set chosen anew for every group
    Mixed,    ///< rbtGemischt: both sets, the set chosen anew for every character
};
inline constexpr int DrawRadioCount = 4;

/// Which draw-choice radio button is selected and which are enabled.
struct DrawRadios
{
    DrawRadio selected = DrawRadio::Mixed;
    std::array<bool, DrawRadioCount> enabled{true, true, true, true}; ///< indexed by DrawRadio

    bool isEnabled(DrawRadio radio) const { return enabled[static_cast<int>(radio)]; }
    void setEnabled(DrawRadio radio, bool on) { enabled[static_cast<int>(radio)] = on; }
    bool operator==(const DrawRadios&) const = default;
};

/// What random practice text is drawn from. Program state of the main window; the group generators
/// read it while they run, so a change of the draw choice or of the sets applies at the next draw.
struct CharacterPool
{
    QByteArray set1;
    QByteArray set2;
    int set2Share = 20;        ///< percent 0..100 (`spnAnteil`)
    bool drawFromSet1 = true;  ///< the next character or group comes from set 1, else from set 2
    bool mixedDraw = false;    ///< the set is chosen anew for every character
    bool separateDraw = false; ///< the set is chosen anew for every group

    // The counts are as wide as the sets: a set longer than 255 characters keeps every character the
    // learner typed instead of being cut to what an 8-bit count can hold.
    qsizetype set1Length() const { return set1.size(); }
    qsizetype set2Length() const { return set2.size(); }
};

/// Everything `BuildPools` reads from the pool page and the practice mode.
struct PoolInputs
{
    CategoryTexts texts;     ///< current texts of the five category boxes
    SetBoxes boxes;          ///< the ten set check boxes
    int share = 20;          ///< `spnAnteil`; kept within 0..100
    DrawRadios radios;       ///< the draw-choice radio buttons as they are now
    bool groupsMode = false; ///< five-character groups (`rbtGruppen`) is the practice mode
};

/// The two concatenated sets.
struct PoolSets
{
    QByteArray set1;
    QByteArray set2;
    bool fallback = false; ///< both were empty, the fallback sets stand in; the boxes stay as they are
};

/// Set 1 and set 2 from the category texts of the ticked boxes, in the order letters, diacritics, numbers,
/// punctuation, prosigns; the fallback sets when both come out empty.
PoolSets ComposeSets(const CategoryTexts& texts, const SetBoxes& boxes);

/// What `BuildPools` yields: the new pool and the radio buttons as it leaves them.
struct PoolBuild
{
    CharacterPool pool;
    DrawRadios radios;
    bool fallback = false;
};

/// Rebuilds the pool from the pool page. An empty set forces the draw to the other set and disables the
/// radio buttons that need it; outside five-character-groups mode no radio button is ever enabled. When
/// both sets are in use and the draw is separate or mixed, the first draw goes to set 1 when
/// `random.uniform(500)` is above 49, that is with probability 0.9.
PoolBuild BuildPools(const PoolInputs& inputs, RandomSource& random);

/// What clicking a draw-choice radio button does to the pool. Separate and mixed keep `drawFromSet1`.
void SelectDraw(CharacterPool& pool, DrawRadio radio);

} // namespace piltrane
