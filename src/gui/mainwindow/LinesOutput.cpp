/*
 * Saves and prints a page's lines. It uses the window's hooks when they are set and the system's
 * file and print dialogs otherwise. Failures are not returned as errors; they are passed as a
 * message to the tell function, with the file name in native form where one is involved.
 */
#include "gui/mainwindow/LinesOutput.h"

#include "audio/SoundExport.h"
#include "core/editor/TextSaver.h"
#include "core/text/TextResources.h"
#include "gui/audioexport/AudioExporter.h"
#include "gui/mainwindow/EditorTexts.h"
#include "gui/mainwindow/TextPrinter.h"

#include <QDir>
#include <QFileDialog>
#include <QPrintDialog>
#include <QPrinter>

namespace piltrane {

LinesOutput::LinesOutput(const TextResources& texts, QWidget* dialogParent, const ChooseSaveName& chooseSaveName,
                         const PrintLines& printLines, const ChoosePrinter& choosePrinter, Tell tell)
    : m_texts(texts), m_dialogParent(dialogParent), m_chooseSaveName(chooseSaveName), m_printLines(printLines),
      m_choosePrinter(choosePrinter), m_tell(std::move(tell))
{}

bool LinesOutput::save(const QStringList& lines) const
{
    const QString filter = m_texts.LoadText(SaveFilterText);
    // The system's dialog asks before it replaces a file.
    const QString name = m_chooseSaveName ? m_chooseSaveName(filter)
                                          : QFileDialog::getSaveFileName(m_dialogParent, QString(), QString(), filter);
    // An empty name means the dialog was cancelled: nothing is told and false is returned.
    if (name.isEmpty())
        return false;
    if (saveTextLines(name, lines))
        return true;
    m_tell(m_texts.LoadText(SaveFailedText).arg(QDir::toNativeSeparators(name)));
    return false;
}

void LinesOutput::print(const QStringList& lines, const QString& title) const
{
    // A set print hook replaces the whole printing path, the printer dialog included.
    if (m_printLines) {
        m_printLines(lines, title);
        return;
    }
    QPrinter printer;
    preparePrinter(printer);
    printer.setDocName(title);
    if (m_choosePrinter ? !m_choosePrinter(printer)
                        : QPrintDialog(&printer, m_dialogParent).exec() != QDialog::Accepted)
        return;
    // A PDF printer with a file name writes a file, and a failure there can carry a reason. Any
    // other target goes to a printer, and only a general failure message is possible.
    if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty()) {
        // Into a file: an old file of that name stays whole unless the new one is complete.
        const FilePrintResult result = printTextLinesToFile(printer, lines, title);
        if (!result.ok) {
            // The file result is copied into an ExportResult so that the shared failureReason can
            // turn its error and system error into text.
            ExportResult failure;
            failure.error = result.error;
            failure.systemError = result.systemError;
            m_tell(m_texts.LoadText(PrintToFileFailedText)
                       .arg(QDir::toNativeSeparators(printer.outputFileName()), failureReason(failure, m_texts)));
        }
        return;
    }
    if (!printTextLines(printer, lines, title))
        m_tell(m_texts.LoadText(PrintFailedText));
}

QString LinesOutput::pageTitle(int index) const
{
    // Tab captions are numbered on from TabStripTag. Removing '&' turns a caption such as "&Main"
    // into "Main".
    return m_texts.LoadText(TabStripTag + index).remove(QLatin1Char('&'));
}

} // namespace piltrane
