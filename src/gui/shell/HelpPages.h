#pragma once

#include <QString>

#include <functional>

class QUrl;

namespace piltrane {

class TextResources;

/// Numbers of the help's texts (German; English 10000 higher).
inline constexpr int HelpNotShownText = 9883;   ///< %1: where the help page is
inline constexpr int HelpNotWrittenText = 9884; ///< %1: where the help page should have gone

/// Opens an address in the system's browser; false when no program takes it. QDesktopServices::openUrl unless
/// a test stands in.
using UrlOpener = std::function<bool(const QUrl& url)>;

/// The file name of the help pages in a language: "piltrn_e.html" in English, "piltrn_d.html" in German.
QString helpFileName(bool english);

/// The folder the help pages are written to before a browser opens them: "help" in the user's cache folder.
QString helpFolder();

/// Writes the help page of a language, as built into the program, into `folder` (creating the folder when it is
/// missing) unless an identical copy is already there. Returns the page's path, or an empty string when it
/// cannot be written.
QString writeHelpFile(bool english, const QString& folder);

/// Where the help page of a language is once written: helpFileName() in helpFolder().
QString helpFilePath(bool english);

/// Opens the help page of a language in the system's web browser (through `open` when set). Returns false when
/// the page cannot be written or no browser takes it; nothing is reported to the learner.
///
/// UI thread only; call it only on the learner's request (the Help button, F1).
bool showHelp(bool english, const UrlOpener& open = {});

/// Opens the help page in the language of `texts`, written into `folder` first, like showHelp(). When it cannot be
/// shown, `tell` gets a message in that language that says so and where the page is (or that it cannot be
/// written there). Returns whether a browser took the page.
bool openHelp(const TextResources& texts, const std::function<void(const QString& text)>& tell,
              const UrlOpener& open = {}, const QString& folder = helpFolder());

} // namespace piltrane
