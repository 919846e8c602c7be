#pragma once

#include "core/material/PracticeMode.h"

#include <QObject>

class QLabel;

namespace piltrane {

class LanguageService;

/// Why the program chose the practice mode by itself.
enum class ModeSwitch
{
    EditorChanged,       ///< the editor's text changed: its words are practised
    StartOnEditor,       ///< Start was pressed on the editor page
    StartOnCharacterSet, ///< Start was pressed on the character set page
    FileOpened,          ///< a practice file was opened
};

/// The main page's one line that says the program switched the practice mode by itself, and why, in the
/// interface language. It stays until the next run starts. UI thread only.
class ModeNote : public QObject
{
    Q_OBJECT

public:
    ModeNote(QLabel* label, const LanguageService& language, QObject* parent = nullptr);

    /// Shows the note when the mode chosen before differs from the one chosen now; a switch to the mode that
    /// was already chosen changes nothing the learner needs to know.
    void tell(PracticeMode before, PracticeMode now, ModeSwitch why);
    /// A run starts: the note has been seen.
    void clear();
    /// Shows the note in the language and with the hints in effect.
    void retranslate();

private:
    QLabel* m_label;
    const LanguageService& m_language;
    int m_textNumber = 0;
};

} // namespace piltrane
