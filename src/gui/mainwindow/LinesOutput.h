#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QPrinter;
class QWidget;

namespace piltrane {

class TextResources;

/// How a page's lines leave the program: saved into a text file or printed. The pages that show text (the
/// editor and the check page) each save and print their own lines through it; the dialogs are the window's
/// (its hooks, read when they are needed, so a test may set them at any time). UI thread only.
class LinesOutput
{
public:
    using ChooseSaveName = std::function<QString(const QString& filter)>;
    using PrintLines = std::function<void(const QStringList& lines, const QString& title)>;
    using ChoosePrinter = std::function<bool(QPrinter& printer)>;
    using Tell = std::function<void(const QString& text)>;

    /// Every argument but `tell` must outlive the output; an unset hook means the system's dialog.
    LinesOutput(const TextResources& texts, QWidget* dialogParent, const ChooseSaveName& chooseSaveName,
                const PrintLines& printLines, const ChoosePrinter& choosePrinter, Tell tell);

    /// Asks for a name (the dialog confirms replacing a file) and saves `lines` there; a failure is told. True
    /// when the lines were saved.
    bool save(const QStringList& lines) const;
    /// Prints `lines` as a job named `title`, on a printer or into a PDF file the learner chooses; a failure
    /// is told.
    void print(const QStringList& lines, const QString& title) const;
    /// The name of notebook page `index` as its tab shows it, without the accelerator mark.
    QString pageTitle(int index) const;

private:
    const TextResources& m_texts;
    QWidget* m_dialogParent;
    const ChooseSaveName& m_chooseSaveName;
    const PrintLines& m_printLines;
    const ChoosePrinter& m_choosePrinter;
    Tell m_tell;
};

/// A page whose lines the window's save and print buttons act on.
class LinesPage
{
public:
    virtual ~LinesPage() = default;
    /// Saves the page's lines into a file the learner names.
    virtual void saveLines() = 0;
    /// Prints the page's lines.
    virtual void printLines() = 0;
};

} // namespace piltrane
