/*
 * Turns recorded runs into practice advice: whether to move on to the next lesson, judged from the
 * newest accuracies, and which characters to drill and with what weight, judged from summed
 * per-character statistics.
 */
#include "core/copycheck/ProgressRules.h"

#include <algorithm>
#include <cmath>

namespace piltrane {

std::optional<int> nextLessonAdvice(int lesson, LessonMode mode, const std::vector<double>& recentAccuracies)
{
    if (mode == LessonMode::None || lesson < 1 || lesson >= LastAdvisedLesson)
        return std::nullopt;
    if (recentAccuracies.size() < static_cast<std::size_t>(ReadyRuns))
        return std::nullopt;
    // Only the first ReadyRuns entries, the newest, are checked. For example, lesson 4 with 95,
    // 92, 90, 60 advises lesson 5.
    const bool ready = std::all_of(recentAccuracies.begin(), recentAccuracies.begin() + ReadyRuns,
                                   [](double accuracy) { return accuracy >= ReadyAccuracy; });
    if (!ready)
        return std::nullopt;
    return lesson + 1;
}

std::vector<WeakCharacter> weakCharacters(const CharacterStatistics& recentRuns)
{
    // weakestFirst orders by accuracy rising, which is error rate falling, with the same ties.
    const std::vector<CharacterFigures> figures = recentRuns.weakestFirst();
    std::vector<WeakCharacter> weak;
    for (const CharacterFigures& f : figures) {
        const bool hasErrors = f.tally.right < f.tally.sent;
        const int count = static_cast<int>(weak.size());
        // Error rates fall along the list, so once a character without errors appears, all later
        // ones are errorless too and serve only to fill up to MinWeakCharacters.
        if (count >= MaxWeakCharacters || (!hasErrors && count >= MinWeakCharacters))
            break;
        const double rate = f.tally.errorRate();
        // For example, rate 0.25 gives lround(2.5) = 3; rate 0.04 rounds to 0 and is raised to 1,
        // as is every errorless filler.
        const int weight = std::max(1, static_cast<int>(std::lround(rate * MaxWeakWeight)));
        weak.push_back({f.character, rate, weight});
    }
    return weak;
}

} // namespace piltrane
