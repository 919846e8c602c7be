#pragma once

#include "core/text/TextResources.h"

#include <QString>

class QLabel;
class QObject;
class QWidget;

namespace piltrane {

/// Name of the dynamic property that holds a control's Tag, the number of its caption.
inline constexpr char TagProperty[] = "tag";
/// Name of the dynamic property that marks a label which sizes itself to its text. A right-aligned one keeps its
/// right edge, any other its left edge; a word-wrapped one keeps its width.
inline constexpr char AutoSizeProperty[] = "autoSize";
/// Name of the dynamic property that holds a control's bubble hint while bubble help is off.
inline constexpr char HintProperty[] = "hint";

/// The control's Tag; 0 when it has none.
int controlTag(const QObject* control);

/// The kind of control, as the text table tells them apart. Labels named as panels (`pnl...`) are panels.
ControlKind controlKind(const QWidget* control);

/// The caption the learner sees: a label's or button's text, a group box's title. Empty for other kinds.
QString caption(const QWidget* control);
/// Sets the caption; a label marked to size itself is fitted to the new text.
void setCaption(QWidget* control, const QString& text);
/// Fits a self-sizing label to its text (see AutoSizeProperty); other labels are left as they are.
void fitLabel(QLabel* label);

/// The control's bubble hint, whether or not bubble help shows it.
QString hint(const QWidget* control);
/// Sets the bubble hint; it shows as a tool tip only while `shown`.
void setHint(QWidget* control, const QString& text, bool shown);
/// Shows or hides the bubble hints of `window` and everything on it.
void showHints(QWidget* window, bool shown);

/// Applies the text table in its current language to `window` and to every control on it, by kind and Tag:
/// the window's caption always (also with Tag 0); captions and hints of labels (Tag below 60000), panels,
/// buttons, radio buttons, check boxes and group boxes; hints only of memos, spin edits and scroll bars; the
/// tabs of a tab strip from Tag + tab index. Controls with Tag 0 and other kinds keep their texts.
void applyTexts(QWidget* window, const TextResources& texts, bool hintsShown);

} // namespace piltrane
