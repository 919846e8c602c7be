/*
 * Keeps a list of windows and pushes the current text table and hint setting into each one through
 * applyTexts or showHints; a window deleted since subscribing is skipped because its QPointer
 * reads null.
 */
#include "gui/shell/LanguageService.h"

#include "gui/shell/WindowTexts.h"

namespace piltrane {

LanguageService::LanguageService(QObject* parent) : QObject(parent), m_texts(TextResources::builtIn()) {}

void LanguageService::setHintsShown(bool shown)
{
    m_hintsShown = shown;
    for (const QPointer<QWidget>& window : m_windows) {
        if (window)
            showHints(window, m_hintsShown);
    }
}

void LanguageService::subscribe(QWidget* window)
{
    m_windows.emplace_back(window);
}

void LanguageService::applyToWindows()
{
    for (const QPointer<QWidget>& window : m_windows) {
        if (window)
            applyTexts(window, m_texts, m_hintsShown);
    }
}

// Adds nothing to the list, so a later language or hint change does not reach this window.
void LanguageService::applyTo(QWidget* window) const
{
    applyTexts(window, m_texts, m_hintsShown);
}

} // namespace piltrane
