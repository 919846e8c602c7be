#pragma once

#include <QString>

namespace piltrane {

/// The folder of the data an installed program reads, such as the help pages: "share/piltrane" under the
/// prefix the program was installed into, found from the program's own folder (`programFolder`, where
/// "bin" is), so that /usr, /usr/local or any other prefix works. Clean and absolute, without a trailing
/// separator; empty when there is none, as for a program run from its build folder, which uses the copies
/// built into it.
QString installedDataFolder(const QString& programFolder);

/// The help pages of an installed program ("help" in its data folder), or empty when it has none.
QString installedHelpFolder(const QString& programFolder);

/// Whether the settings may live beside the program (a portable copy): its folder can be written to and it
/// is not an installed program. An installed program keeps them in the user's configuration folder even when
/// it runs as root, who may write to /usr/bin, so that removing the package leaves nothing behind.
bool isPortableProgramFolder(const QString& programFolder);

} // namespace piltrane
