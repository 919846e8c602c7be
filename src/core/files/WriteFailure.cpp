#include "core/files/WriteFailure.h"

#include "core/text/TextResources.h"

#include <cerrno>

namespace piltrane {

namespace {

constexpr int DiskFullText = 9828;
constexpr int NoPermissionText = 9829;
constexpr int ReadOnlyText = 9830;
constexpr int NoFolderText = 9831;
constexpr int FileTooLargeText = 9832;
constexpr int NotRegularFileText = 9862;
constexpr int UnreadableFileText = 9863;

} // namespace

WriteFailureReason writeFailureReason(int systemError)
{
    switch (systemError) {
    case ENOSPC:
    case EDQUOT:
        return WriteFailureReason::DiskFull;
    case EACCES:
    case EPERM:
        return WriteFailureReason::NoPermission;
    case EROFS:
        return WriteFailureReason::ReadOnlyDisk;
    case ENOENT:
    case ENOTDIR:
        return WriteFailureReason::MissingFolder;
    case EFBIG:
        return WriteFailureReason::FileTooLarge;
    case EISDIR:
        return WriteFailureReason::NotRegularFile;
    default:
        return WriteFailureReason::Other;
    }
}

QString writeFailureText(const TextResources& texts, const WriteFailure& failure)
{
    switch (failure.reason) {
    case WriteFailureReason::DiskFull:
        return texts.LoadText(DiskFullText);
    case WriteFailureReason::NoPermission:
        return texts.LoadText(NoPermissionText);
    case WriteFailureReason::ReadOnlyDisk:
        return texts.LoadText(ReadOnlyText);
    case WriteFailureReason::MissingFolder:
        return texts.LoadText(NoFolderText);
    case WriteFailureReason::FileTooLarge:
        return texts.LoadText(FileTooLargeText);
    case WriteFailureReason::NotRegularFile:
        return texts.LoadText(NotRegularFileText);
    case WriteFailureReason::UnreadableFile:
        return texts.LoadText(UnreadableFileText);
    case WriteFailureReason::Other:
        break;
    }
    return failure.systemText;
}

} // namespace piltrane
