#pragma once

#include "core/text/TextResources.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <vector>

namespace piltrane {

/// The interface language of every window: the text table in the language in effect, and whether bubble hints
/// show. Windows subscribe to it; the main window sets the language (from the settings and its language switch)
/// and then has the texts applied to every subscriber. Dialogs shown for a moment take the texts once
/// (applyTo). UI thread only.
class LanguageService : public QObject
{
    Q_OBJECT

public:
    /// The built-in text table, hints shown.
    explicit LanguageService(QObject* parent = nullptr);

    /// The text table with the language in effect; it lives as long as the service.
    const TextResources& texts() const { return m_texts; }
    TextResources& texts() { return m_texts; }
    bool englishActive() const { return m_texts.EnglishActive(); }
    /// Chooses the language; the windows show it at the next applyToWindows().
    void setLanguage(Language language) { m_texts.setLanguage(language); }

    /// Whether bubble hints show (ckbHint).
    bool hintsShown() const { return m_hintsShown; }
    /// Shows or hides the bubble hints in every subscribed window.
    void setHintsShown(bool shown);

    /// Makes applyToWindows() and setHintsShown() reach `window` too, in the order of subscribing. A window
    /// that is deleted drops out by itself.
    void subscribe(QWidget* window);
    /// Applies the texts and the hints to every subscribed window: every caption and hint, the tab texts.
    void applyToWindows();
    /// Applies the texts and the hints to `window` once, without subscribing it (a dialog shown for a moment).
    void applyTo(QWidget* window) const;
    /// Tells the subscribers that the main window has applied the language, its state-dependent captions too.
    void announceApplied() { emit languageApplied(); }

signals:
    /// The language in effect has been applied to every window.
    void languageApplied();

private:
    TextResources m_texts;
    bool m_hintsShown = true;
    std::vector<QPointer<QWidget>> m_windows;
};

} // namespace piltrane
