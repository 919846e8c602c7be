#pragma once

#include <QString>

namespace piltrane {

/// The file name of the help pages in a language: "piltrn_e.html" in English, "piltrn_d.html" in German.
QString helpFileName(bool english);

/// The folder the help pages are written to before a browser opens them: "help" in the user's cache folder.
QString helpFolder();

/// Writes the help page of a language, as built into the program, into `folder` (creating the folder when it is
/// missing) unless an identical copy is already there. Returns the page's path, or an empty string when it
/// cannot be written.
QString writeHelpFile(bool english, const QString& folder);

/// Opens the help page of a language in the system's web browser. Returns false when the page cannot be written
/// or no browser takes it; nothing is reported to the learner.
///
/// UI thread only; call it only on the learner's request (the Help button, F1).
bool showHelp(bool english);

} // namespace piltrane
