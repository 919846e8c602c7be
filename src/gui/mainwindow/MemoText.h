#pragma once

#include <QStringList>

class QPlainTextEdit;

namespace piltrane {

/// The text lines of a memo as a file holds them: a line break at the very end opens no further line, and an
/// empty memo has none. Lines the memo only wraps on screen stay one line.
QStringList memoTextLines(const QPlainTextEdit* memo);

/// How many lines memoTextLines gives, without copying the text (it runs at every keystroke).
int memoLineCount(const QPlainTextEdit* memo);

} // namespace piltrane
