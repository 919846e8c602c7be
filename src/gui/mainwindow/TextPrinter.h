#pragma once

#include <QFont>
#include <QStringList>

class QPrinter;

namespace piltrane {

/// The font of printed texts: a bold monospaced one at 12 points.
QFont printFont();

/// Sets the margins printed texts use unless the learner chooses others in the print dialog.
void preparePrinter(QPrinter& printer);

/// Prints `lines` on `printer` as one job named `title`: one printed line per line, in printFont(), from the top
/// of the printable area of each page down, a new page when one is full. A line wider than the page goes on in
/// the printed lines below it rather than being cut off. Returns false when the printer could not be opened.
bool printTextLines(QPrinter& printer, const QStringList& lines, const QString& title);

/// How printing into a file ended.
struct FilePrintResult
{
    bool ok = false;
    QString error;       ///< why it failed, as the system words it
    int systemError = 0; ///< errno behind the failure, 0 when it was not a failed system call
};

/// Prints `lines` as printTextLines() does, with the page layout and resolution of `printer`, into the PDF file
/// `printer` names (the print dialog's "print to file"). The file is replaced only once the whole document is
/// on disk: any failure (a full disk, a folder without write permission) leaves a file of that name as it was
/// and no partial one.
FilePrintResult printTextLinesToFile(const QPrinter& printer, const QStringList& lines, const QString& title);

} // namespace piltrane
