/*
 * Names the sound file formats, picks the frame rates and bit rates each codec accepts, and says
 * what each format allows. The Formats table serves both name lookups. The rate functions snap a
 * wanted rate to the nearest entry of a codec's rate list. The rest are per-format rules that
 * callers check before opening a writer.
 */
#include "audio/SoundFormat.h"

#include <QFileInfo>

#include <array>
#include <cstdlib>
#include <limits>

namespace piltrane {

namespace {

struct FormatInfo
{
    SoundFormat format;
    const char* name;
};

constexpr std::array<FormatInfo, 5> Formats{{{SoundFormat::Wav, "wav"},
                                             {SoundFormat::Flac, "flac"},
                                             {SoundFormat::Ogg, "ogg"},
                                             {SoundFormat::Opus, "opus"},
                                             {SoundFormat::Mp3, "mp3"}}};

// The rates the codecs take; the others take any rate.
constexpr std::array<int, 5> OpusRates{8000, 12000, 16000, 24000, 48000};
constexpr std::array<int, 9> MpegRates{8000, 11025, 12000, 16000, 22050, 24000, 32000, 44100, 48000};

// Scans the ascending list with <=, so a tie goes to the later, higher rate: Opus with 10000
// wanted sees 8000 and 12000 both 2000 away and returns 12000.
template <std::size_t N> int nearestOf(const std::array<int, N>& rates, int wanted)
{
    int best = rates[0];
    for (int rate : rates) {
        if (std::abs(rate - wanted) <= std::abs(best - wanted))
            best = rate;
    }
    return best;
}

} // namespace

std::optional<SoundFormat> soundFormatNamed(QStringView name)
{
    for (const FormatInfo& info : Formats) {
        if (name.compare(QLatin1String(info.name), Qt::CaseInsensitive) == 0)
            return info.format;
    }
    // "oga" is an extra extension for Ogg; soundFormatName never returns it.
    if (name.compare(QLatin1String("oga"), Qt::CaseInsensitive) == 0)
        return SoundFormat::Ogg;
    return std::nullopt;
}

QString soundFormatName(SoundFormat format)
{
    for (const FormatInfo& info : Formats) {
        if (info.format == format)
            return QLatin1String(info.name);
    }
    return {};
}

std::optional<SoundFormat> soundFormatForPath(const QString& path)
{
    // The suffix is what follows the last dot, so "take.tar.mp3" gives "mp3". A name without a dot
    // gives nothing.
    const QString suffix = QFileInfo(path).suffix();
    if (suffix.isEmpty())
        return std::nullopt;
    return soundFormatNamed(suffix);
}

int defaultFrameRate(SoundFormat format)
{
    // Opus works at 48000 inside; any other rate it takes is resampled on decoding.
    if (format == SoundFormat::Opus)
        return 48000;
    // For MP3, 20500 becomes 22050 (1550 away, against 3500 for 24000). WAV, FLAC and Ogg keep
    // 20500.
    return supportedFrameRate(format, 20500);
}

int supportedFrameRate(SoundFormat format, int wanted)
{
    switch (format) {
    case SoundFormat::Opus:
        return nearestOf(OpusRates, wanted);
    case SoundFormat::Mp3:
        return nearestOf(MpegRates, wanted);
    case SoundFormat::Wav:
    case SoundFormat::Flac:
    case SoundFormat::Ogg:
        break;
    }
    return wanted;
}

std::optional<BitrateRange> bitrateRange(SoundFormat format, int frameRate)
{
    switch (format) {
    case SoundFormat::Mp3:
        // MPEG-1 above 32 kHz, MPEG-2 from 16 kHz, MPEG-2.5 below: each has its own bit rates.
        if (frameRate >= 32000)
            return BitrateRange{32, 320};
        if (frameRate >= 16000)
            return BitrateRange{8, 160};
        return BitrateRange{8, 64};
    case SoundFormat::Opus:
        return BitrateRange{6, 256};
    case SoundFormat::Wav:
    case SoundFormat::Flac:
    case SoundFormat::Ogg:
        break;
    }
    return std::nullopt;
}

bool isLossy(SoundFormat format)
{
    return format == SoundFormat::Ogg || format == SoundFormat::Opus || format == SoundFormat::Mp3;
}

bool streamsWithoutSeeking(SoundFormat format)
{
    return format != SoundFormat::Mp3;
}

std::int64_t maxFramesOf(SoundFormat format)
{
    if (format == SoundFormat::Wav)
        return (0xFFFFFFFFll - 36) / 2;
    return std::numeric_limits<std::int64_t>::max();
}

} // namespace piltrane
