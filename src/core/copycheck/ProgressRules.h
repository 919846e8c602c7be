#pragma once

#include "core/copycheck/CharacterStatistics.h"
#include "core/copycheck/RunRecord.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace piltrane {

/// Checked runs at one lesson that must each reach ReadyAccuracy before the next lesson is advised.
inline constexpr int ReadyRuns = 3;
/// Per cent.
inline constexpr double ReadyAccuracy = 90.0;
/// The last lesson of the scheme: no advice leads past it.
inline constexpr int LastAdvisedLesson = 18;

/// The lesson to advise, or none. `lesson` is the lesson being practised (`spnLekt`) in `mode`;
/// `recentAccuracies` are the accuracies of the checked runs at that lesson, newest first. The next lesson is
/// advised when a lesson mode is on, the lesson is 1..17 and the newest ReadyRuns runs each reached
/// ReadyAccuracy.
std::optional<int> nextLessonAdvice(int lesson, LessonMode mode, const std::vector<double>& recentAccuracies);

/// Runs whose per-character figures decide the weak characters.
inline constexpr int WeakCharacterRuns = 20;
/// At least this many characters are drilled when that many were sent at all.
inline constexpr int MinWeakCharacters = 5;
/// Characters with errors beyond this many are left for a later drill.
inline constexpr int MaxWeakCharacters = 10;
/// The weight of a character that was never copied right; others in proportion, at least 1.
inline constexpr int MaxWeakWeight = 10;

/// A character to drill and how many times it goes into the character set text.
struct WeakCharacter
{
    std::uint8_t character = 0; ///< folded to small letters
    double errorRate = 0.0;     ///< 0..1 over the runs counted
    int weight = 1;             ///< 1..MaxWeakWeight, rising with the error rate

    bool operator==(const WeakCharacter&) const = default;
};

/// The characters to drill from the figures of the last WeakCharacterRuns runs: every character with errors,
/// highest error rate first (ties: more often sent first, then by code), at most MaxWeakCharacters; when
/// fewer than MinWeakCharacters have errors, the next weakest sent characters fill up to that many. Each
/// weighs its error rate times MaxWeakWeight, rounded, at least 1. Nothing when nothing was sent.
std::vector<WeakCharacter> weakCharacters(const CharacterStatistics& recentRuns);

} // namespace piltrane
