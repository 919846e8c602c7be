#pragma once

#include <QProcess>
#include <QString>

namespace piltrane::test {

/// Frames per second of monitor recordings.
inline constexpr int MonitorRate = 48000;

/// Starts recording the private null sink's monitor into the WAV file `path` (16-bit mono at MonitorRate),
/// with a low latency so the data reaches the file at once. False when the recorder cannot start.
inline bool startMonitorRecording(QProcess& recorder, const QString& path)
{
    recorder.start(QStringLiteral("parec"),
                   {QStringLiteral("--latency-msec=10"), QStringLiteral("-d"), QStringLiteral("null.monitor"),
                    QStringLiteral("--format=s16le"), QStringLiteral("--rate=%1").arg(MonitorRate),
                    QStringLiteral("--channels=1"), QStringLiteral("--file-format=wav"), path});
    return recorder.waitForStarted();
}

} // namespace piltrane::test
