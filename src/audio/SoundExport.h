#pragma once

#include "audio/BandConditions.h"
#include "audio/SoundFile.h"
#include "audio/TextPlayback.h"

#include <QByteArray>
#include <QString>

#include <cstdint>

namespace piltrane {

/// Everything that makes a practice audio file.
struct ExportJob
{
    QByteArray text; ///< Windows-1252
    KeyingParameters keying;
    BandConditionSettings band;
    SoundFileSettings file; ///< its frameRate is the rate rendered at, whatever keying.frameRate says
};

struct ExportResult
{
    RenderOutcome outcome = RenderOutcome::Complete;
    QString error;           ///< why it failed, naming the target
    int systemError = 0;     ///< errno behind the failure, 0 when it was not a failed system call
    std::int64_t frames = 0; ///< frames written
};

/// Renders `job` into the file `target`, block by block. `frames` is renderedFrames() of the job at the
/// file's rate, when the caller has it already; with -1 it is worked out here (a WAV header needs it).
///
/// A regular file (or a new one) is written under a temporary name beside it and renamed over it only
/// when complete, so a failure or a cancel leaves no output and the old file unchanged; through a
/// symbolic link the file it points to is replaced and the link stays. A file with other hard links is
/// rendered beside it and then copied into it, so that every name shows the new file. A device or a FIFO
/// is written as it is, in order, never replaced.
///
/// May run on any one thread; `control` reports progress there and takes a cancel from any thread.
ExportResult exportToFile(const ExportJob& job, const QString& target, std::int64_t frames = -1,
                          const RenderControl& control = {});

/// The same into an open descriptor written strictly in order (standard output); `name` names it in
/// messages. A cancel or failure there leaves what was written.
ExportResult exportToStream(const ExportJob& job, int fd, const QString& name, std::int64_t frames,
                            const RenderControl& control = {});

} // namespace piltrane
