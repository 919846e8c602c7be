#pragma once

#include "gui/generate/GeneratedText.h"

#include <QDialog>

#include <memory>

namespace Ui {
class GenerateDialog;
}

namespace piltrane {

class TextResources;

/// Asks what the editor is to be filled with: the kind of on-air text (contacts, contest exchanges, callsigns,
/// common words), whose conventions it follows, how many minutes it keys at the speed set, and for common
/// words whether they come in frequency order or at random. UI thread only.
class GenerateDialog : public QDialog
{
    Q_OBJECT

public:
    /// The kinds and languages are listed in the language of `texts`; the captions come with the window's other
    /// texts (LanguageService::applyTo).
    explicit GenerateDialog(const TextResources& texts, QWidget* parent = nullptr);
    ~GenerateDialog() override;

    void setChoice(const GenerateChoice& choice);
    GenerateChoice choice() const;

private:
    /// The word order matters only for common words.
    void enableWordOrder();

    std::unique_ptr<Ui::GenerateDialog> m_ui;
};

} // namespace piltrane
