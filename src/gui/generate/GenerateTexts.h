#pragma once

namespace piltrane {

// Texts of generating practice text in the editor that no control's tag names, German numbers; the English
// ones are 10000 higher.
inline constexpr int GenerateQsoText = 9953; ///< the kinds, as the dialog lists them
inline constexpr int GenerateContestText = 9954;
inline constexpr int GenerateCallsText = 9955;
inline constexpr int GenerateWordsText = 9956;
inline constexpr int GenerateEnglishText = 9958; ///< whose conventions the text follows
inline constexpr int GenerateGermanText = 9959;
inline constexpr int GenerateReplaceText = 9966; ///< asks whether generated text may replace unsaved text
inline constexpr int GenerateNothingText = 9967; ///< the filter lets no text of the kind through

} // namespace piltrane
