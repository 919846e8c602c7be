#pragma once

#include "audio/BandConditions.h"
#include "audio/SoundFile.h"
#include "audio/TextPlayback.h"

#include <QByteArray>
#include <QString>

#include <cstdint>

namespace piltrane {

class PracticeModel;

/// How a text is keyed for a file from the practice values: the speed, rhythm, tone, timbre and the hand of the band
/// conditions, with the edge ramp shortened to half the shortest element (a wider one melts dots into each other).
KeyingParameters trainerKeying(const PracticeModel& model);

/// Everything that makes a practice audio file.
struct ExportJob
{
    QByteArray text; ///< Windows-1252
    KeyingParameters keying;
    BandConditionSettings band;
    SoundFileSettings file; ///< its frameRate is the rate rendered at, whatever keying.frameRate says
};

/// A job of `text` keyed with `keying` into a file of `file`, with `band` under it. The keying is rendered at the
/// file's rate, and its hand (if any) takes the band's seed. The trainer's export and the render command put their jobs
/// together here.
ExportJob makeExportJob(const QByteArray& text, const KeyingParameters& keying, const BandConditionSettings& band,
                        const SoundFileSettings& file);

/// Why a job is not rendered; each caller words it for its reader.
enum class ExportProblem
{
    None,
    ToneAboveHalfRate, ///< the tone is not below half the file's rate
    QrmOutOfBand,      ///< the other station lies below 100 Hz or not below half the file's rate
    TooLong,           ///< the keyed text lasts longer than the hours allowed
    TooLargeForFormat, ///< the format holds fewer frames (a WAV file at most 4 GiB)
};

/// What checking a job found: the first problem, with the figures its message names.
struct ExportCheck
{
    ExportProblem problem = ExportProblem::None;
    int qrmHz = 0;                ///< the other station's frequency (tone plus offset) while QRM is on
    std::int64_t frames = 0;      ///< the frames the job renders (checkExportLength); above limitFrames when refused
    std::int64_t limitFrames = 0; ///< the most frames allowed: the hours and what the format holds
};

/// The job's tones against its file's rate: the tone below half the rate, and while QRM is on the other station
/// from 100 Hz to below half the rate. Cheap: checked before anything else is asked.
ExportCheck checkExportTones(const ExportJob& job);

/// The job's length, worked out by keying into silence (it stops as soon as the limit is passed): at most
/// `maxHours`, and no more than its format holds. `frames` then goes to exportToFile or exportToStream.
ExportCheck checkExportLength(const ExportJob& job, int maxHours);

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
