#pragma once

#include <QString>

class QWidget;

namespace piltrane {

class TextResources;

/// Names of the new-character buttons' preview in the reader's words (German; English 10000 higher). The first
/// three take the character as %1, the others name a prosign.
inline constexpr int PreviewLetterText = 9401;
inline constexpr int PreviewDigitText = 9402;
inline constexpr int PreviewSignText = 9403;
inline constexpr int PreviewStartSignalText = 9404;
inline constexpr int PreviewEndOfMessageText = 9405;
inline constexpr int PreviewEndOfWorkText = 9406;
inline constexpr int PreviewWaitText = 9407;
inline constexpr int PreviewUnderstoodText = 9408;

/// What a screen reader is told when a run starts or goes on, pauses and ends (German; English 10000 higher).
inline constexpr int RunGoingAnnouncement = 9490;
inline constexpr int RunPausedAnnouncement = 9491;
inline constexpr int RunEndedAnnouncement = 9492;

/// Name of the dynamic property that holds what a value label without a caption label beside it shows ("Result"),
/// so that it is read as "Result: Accuracy 90 %".
inline constexpr char ValueCaptionProperty[] = "valueCaption";

/// Gives every control of `window` that a screen reader reaches a name in the language of `texts`: controls
/// without a caption of their own from a table of names or from the label that is their buddy (the field inside
/// an editable combo box too), value labels from their caption label. Captioned controls keep the name Qt takes
/// from their caption, so a caption changed later is read as shown. Descriptions come with the hints (setHint).
/// UI thread only.
void applyAccessibleTexts(QWidget* window, const TextResources& texts);

/// What a screen reader says for a new-character button showing `caption` (a character or a prosign such as
/// "[CT]"): "Preview of the letter e", "Preview of the start signal".
QString previewName(const QString& caption, const TextResources& texts);

/// Lets the reader hear value labels (see ValueCaptionProperty) with what they count. Safe to call repeatedly.
void installValueLabelReading();

} // namespace piltrane
