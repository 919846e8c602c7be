#include "gui/mainwindow/ModeNote.h"

#include "gui/shell/LanguageService.h"
#include "gui/shell/WindowTexts.h"

#include <QLabel>
#include <QPalette>

namespace piltrane {

namespace {

/// The note for each `ModeSwitch`, in its order.
constexpr int FirstNoteText = 9710;
/// The bubble hint and accessible description: that the program did it, and how long the note stays.
constexpr int NoteHintText = 9714;

} // namespace

ModeNote::ModeNote(QLabel* label, const LanguageService& language, QObject* parent)
    : QObject(parent), m_label(label), m_language(language)
{
    // A colour of its own from the palette, so the note stands out from the captions around it.
    QPalette palette = m_label->palette();
    palette.setColor(QPalette::WindowText, palette.color(QPalette::Link));
    m_label->setPalette(palette);
    m_label->hide();
}

void ModeNote::tell(PracticeMode before, PracticeMode now, ModeSwitch why)
{
    if (before == now)
        return;
    m_textNumber = FirstNoteText + static_cast<int>(why);
    retranslate();
}

void ModeNote::clear()
{
    m_textNumber = 0;
    retranslate();
}

void ModeNote::retranslate()
{
    const TextResources& texts = m_language.texts();
    const QString note = m_textNumber == 0 ? QString() : texts.LoadText(m_textNumber);
    m_label->setText(note);
    m_label->setAccessibleName(note);
    m_label->setAccessibleDescription(m_textNumber == 0 ? QString() : texts.LoadText(NoteHintText));
    setHint(m_label, m_textNumber == 0 ? QString() : texts.LoadText(NoteHintText), m_language.hintsShown());
    m_label->setVisible(m_textNumber != 0);
}

} // namespace piltrane
