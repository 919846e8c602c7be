#include "core/lessons/LessonPools.h"

#include "core/session/ProsignNotation.h"

#include <algorithm>
#include <optional>
#include <utility>

namespace piltrane {

namespace {

constexpr int NewModeRepeats = 20;
constexpr int NewModeExtraRepeats = 10;

void appendRepeated(QByteArray& text, QByteArrayView what, int times)
{
    for (int i = 0; i < times; ++i)
        text += what;
}

} // namespace

bool inPlainCharacterSet(char c)
{
    const auto u = static_cast<unsigned char>(c);
    if ((u >= '0' && u <= '9') || (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z'))
        return true;
    return u == ' ' || u == ',' || u == '.' || u == '/' || u == ':' || u == '=' || u == '?';
}

bool inDiacriticSet(char c)
{
    switch (static_cast<unsigned char>(c)) {
    case 0xA9:
    case 0xC4:
    case 0xC5:
    case 0xC6:
    case 0xD0:
    case 0xD6:
    case 0xD8:
    case 0xDC:
    case 0xDE:
    case 0xDF:
    case 0xE0:
    case 0xE4:
    case 0xE5:
    case 0xE6:
    case 0xE9:
    case 0xF0:
    case 0xF1:
    case 0xF6:
    case 0xF8:
    case 0xFC:
    case 0xFE:
        return true;
    default:
        return false;
    }
}

LessonCharClass lessonCharClass(char c)
{
    if (inPlainCharacterSet(c))
        return LessonCharClass::Punctuation;
    if (inDiacriticSet(c))
        return LessonCharClass::Diacritic;
    return LessonCharClass::Prosign;
}

int usableLesson(int typedLesson)
{
    return std::clamp(typedLesson, 1, LessonCount);
}

QByteArray NewCharacters(const LessonTable& table, int typedLesson)
{
    const QByteArray spaces(5, ' ');
    if (typedLesson > LessonCount)
        return spaces;
    const LessonRecord& record = table[usableLesson(typedLesson) - 1];
    // A working copy holds at most 15 characters; the cuts only bound what a damaged table could give.
    QByteArray chars = record.Ltr.left(10);
    chars = (chars + record.Num).left(15);
    chars = (chars + record.Spc).left(20);
    return (chars + spaces).left(20);
}

QByteArray ProsignCaption(char c, bool englishActive)
{
    // The name the Check page and the copy check use too.
    if (std::optional<QByteArray> notation = ProsignNotation(static_cast<std::uint8_t>(c), englishActive))
        return *std::move(notation);
    return QByteArray(1, c);
}

QByteArray newCharacterCaption(char c, bool englishActive)
{
    return LogNotation(static_cast<std::uint8_t>(c), englishActive);
}

QString lessonNumberWord(int typedLesson, bool englishActive)
{
    if (typedLesson <= LessonCount)
        return {};
    QString word = englishActive ? QStringLiteral("All") : QStringLiteral("Alle");
    if (typedLesson == LessonCount + 2)
        word += QLatin1Char('+');
    return word;
}

LessonPools ComposeLessonPools(const LessonTable& table, int lesson, bool newMode)
{
    const int last = usableLesson(lesson);
    LessonPools pools;
    QByteArray& letters = pools.texts[index(PoolCategory::Letters)];
    QByteArray& diacritics = pools.texts[index(PoolCategory::Diacritics)];
    QByteArray& numbers = pools.texts[index(PoolCategory::Numbers)];
    QByteArray& punctuation = pools.texts[index(PoolCategory::Punctuation)];
    QByteArray& prosigns = pools.texts[index(PoolCategory::Prosigns)];

    for (int i = 1; i <= last; ++i) {
        const LessonRecord& record = table[i - 1];
        const bool lastInNewMode = newMode && i == last;
        letters += record.Ltr;
        numbers += record.Num;
        // New mode drills only the chosen lesson; earlier diacritics stay, as they are rare otherwise.
        if (newMode) {
            letters.clear();
            numbers.clear();
            punctuation.clear();
            prosigns.clear();
        }
        if (lastInNewMode) {
            appendRepeated(letters, record.Ltr, NewModeRepeats);
            appendRepeated(numbers, record.Num, NewModeRepeats);
        }
        for (const char c : record.Spc) {
            switch (lessonCharClass(c)) {
            case LessonCharClass::Punctuation:
                punctuation += c;
                if (lastInNewMode)
                    appendRepeated(punctuation, QByteArrayView(&c, 1), NewModeRepeats);
                break;
            case LessonCharClass::Diacritic:
                diacritics += c;
                pools.diacritics = true;
                if (lastInNewMode)
                    appendRepeated(diacritics, QByteArrayView(&c, 1), NewModeExtraRepeats);
                break;
            case LessonCharClass::Prosign:
                prosigns += c;
                if (i == last)
                    pools.prosigns = true;
                if (lastInNewMode)
                    appendRepeated(prosigns, QByteArrayView(&c, 1), NewModeExtraRepeats);
                break;
            }
        }
    }
    return pools;
}

SetBoxes lessonSetBoxes(const SetBoxes& current, const LessonPools& pools)
{
    SetBoxes boxes = current;
    boxes.set1[index(PoolCategory::Diacritics)] = pools.diacritics;
    boxes.set1[index(PoolCategory::Numbers)] = false;
    boxes.set1[index(PoolCategory::Punctuation)] = false;
    boxes.set1[index(PoolCategory::Prosigns)] = false;
    boxes.set2[index(PoolCategory::Letters)] = false;
    boxes.set2[index(PoolCategory::Diacritics)] = false;
    boxes.set2[index(PoolCategory::Numbers)] = true;
    boxes.set2[index(PoolCategory::Punctuation)] = true;
    boxes.set2[index(PoolCategory::Prosigns)] = pools.prosigns;
    return boxes;
}

} // namespace piltrane
