#pragma once

#include <QString>
#include <QStringView>

#include <cstdint>
#include <optional>

namespace piltrane {

/// The file formats practice audio is written in.
enum class SoundFormat
{
    Wav,  ///< 16-bit PCM
    Flac, ///< lossless, 16 bit
    Ogg,  ///< Ogg Vorbis
    Opus, ///< Ogg Opus
    Mp3,  ///< MPEG layer III
};

/// How a sound file is encoded. Mono, 16 bit before encoding.
struct SoundFileSettings
{
    SoundFormat format = SoundFormat::Wav;
    int frameRate = 20500;
    /// 0 (smallest file) to 1 (best sound); lossy formats only. Variable bit rate for MP3.
    std::optional<double> quality;
    /// Bit rate in kbit/s; Opus (constant) and MP3 (average) only.
    std::optional<int> bitrateKbps;
    QString title;
    QString artist;
};

/// The format called `name` (wav, flac, ogg, opus, mp3; any case), as given by --format or a file's extension.
std::optional<SoundFormat> soundFormatNamed(QStringView name);
/// The format's name as soundFormatNamed takes it.
QString soundFormatName(SoundFormat format);
/// The format a file name's extension asks for; nothing for an unknown or missing extension.
std::optional<SoundFormat> soundFormatForPath(const QString& path);

/// The rate a format is written at when none is asked for: the program's 20500 where the format takes it.
int defaultFrameRate(SoundFormat format);
/// The rate nearest to `wanted` that `format` can be written at (the higher one of two equally near).
int supportedFrameRate(SoundFormat format, int wanted);

struct BitrateRange
{
    int minKbps;
    int maxKbps;
};
/// The bit rates `format` offers at `frameRate`; nothing when it has no bit rate to choose.
std::optional<BitrateRange> bitrateRange(SoundFormat format, int frameRate);
/// True when `format` loses detail and so has a quality to choose.
bool isLossy(SoundFormat format);
/// True when `format` can be written to an output that cannot seek (a pipe): MP3 cannot, since its
/// header, written first, is completed at the end.
bool streamsWithoutSeeking(SoundFormat format);
/// The most frames one file of `format` can hold (a WAV header counts bytes in 32 bits).
std::int64_t maxFramesOf(SoundFormat format);

} // namespace piltrane
