#pragma once

#include <QString>

namespace piltrane {

class TextResources;

/// Why a file could not be written, as far as a learner can mend it.
enum class WriteFailureReason
{
    Other,          ///< anything else: the system's own words tell
    DiskFull,       ///< no space left (or the user's quota is used up)
    NoPermission,   ///< the folder or the file may not be written
    ReadOnlyDisk,   ///< the file system is mounted read-only
    MissingFolder,  ///< the folder does not exist and could not be made
    FileTooLarge,   ///< larger than the file system or the process may write
    NotRegularFile, ///< a folder or a device stands where the file should be
    UnreadableFile, ///< the existing file could not be read, so writing would lose what it holds
};

/// A failed write: the reason, and the system's error number and text behind it (0 and the library's text
/// when no system call failed).
struct WriteFailure
{
    WriteFailureReason reason = WriteFailureReason::Other;
    int systemError = 0;
    QString systemText;
};

/// The reason behind a system error number (errno) of a failed open, write, rename or mkdir.
WriteFailureReason writeFailureReason(int systemError);

/// The reason in the learner's language (the texts of practice audio share them); `Other` gives the system's
/// text.
QString writeFailureText(const TextResources& texts, const WriteFailure& failure);

} // namespace piltrane
