#include "audio/Mp3Writer.h"

#include <lame/lame.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace piltrane {

namespace {

// At an average bit rate, LAME's fast mode: its psychoacoustic model without the noise shaping loop,
// which costs a third of the time. Keyed tones and band noise lose nothing by it there: their spectra come
// out of the decoder as close to the original as at LAME's default quality 3, or closer. At a variable bit
// rate the fast mode spends fewer bits and the tone suffers, so that keeps the default.
constexpr int AverageRateQuality = 7;
// Without a bit rate or quality, LAME's default variable bit rate.
constexpr double DefaultVbrQuality = 4;
// Samples handed to the encoder at a time, and the bytes gathered before the sink sees them.
constexpr std::size_t PieceFrames = 8192;
constexpr std::size_t PendingBytes = 64 * 1024;
// LAME's own bound for the bytes one call may produce: 1.25 × samples + 7200.
constexpr std::size_t EncodedBytes = PieceFrames * 5 / 4 + 7200;

// At most `bytes` of the text's UTF-8, cut between characters: version 1 tags hold 30 bytes a field.
QByteArray utf8Prefix(const QString& text, qsizetype bytes)
{
    QByteArray utf8 = text.toUtf8();
    if (utf8.size() <= bytes)
        return utf8;
    while (bytes > 0 && (quint8(utf8[bytes]) & 0xC0) == 0x80)
        --bytes; // utf8[bytes] continues a character: cut before that character starts
    utf8.truncate(bytes);
    return utf8;
}

class Mp3Writer : public SoundFileWriter
{
public:
    explicit Mp3Writer(ByteSink& sink) : m_sink(sink) {}
    ~Mp3Writer() override
    {
        if (m_lame)
            lame_close(m_lame);
    }

    bool start(const SoundFileSettings& settings)
    {
        m_lame = lame_init();
        if (!m_lame)
            return fail(QStringLiteral("the MP3 encoder could not start"));
        lame_set_in_samplerate(m_lame, settings.frameRate);
        lame_set_out_samplerate(m_lame, settings.frameRate);
        lame_set_num_channels(m_lame, 1);
        lame_set_mode(m_lame, MONO);
        // The info frame (exact length, encoder delay) goes first and is filled in at the end.
        lame_set_bWriteVbrTag(m_lame, 1);
        if (settings.bitrateKbps) {
            // An average rather than a constant bit rate: the info frame of a constant rate must fit a frame
            // of that rate, and at low rates it does not, so decoders would not know the exact length.
            lame_set_VBR(m_lame, vbr_abr);
            lame_set_quality(m_lame, AverageRateQuality);
            const BitrateRange range = *bitrateRange(SoundFormat::Mp3, settings.frameRate);
            lame_set_VBR_mean_bitrate_kbps(m_lame, std::clamp(*settings.bitrateKbps, range.minKbps, range.maxKbps));
        } else {
            lame_set_VBR(m_lame, vbr_default);
            // Quality 1 is LAME's best variable rate (0), quality 0 its smallest.
            const float vbrQuality =
                settings.quality ? float(10 * (1 - std::clamp(*settings.quality, 0.0, 1.0))) : float(DefaultVbrQuality);
            lame_set_VBR_quality(m_lame, std::min(vbrQuality, 9.999f));
        }
        // An ID3 version 1 tag at the end, its text in UTF-8, which libsndfile reads back as it was.
        lame_set_write_id3tag_automatic(m_lame, 0);
        id3tag_init(m_lame);
        id3tag_v1_only(m_lame);
        const QByteArray title = utf8Prefix(settings.title, 30);
        const QByteArray artist = utf8Prefix(settings.artist, 30);
        if (!title.isEmpty())
            id3tag_set_title(m_lame, title.constData());
        if (!artist.isEmpty())
            id3tag_set_artist(m_lame, artist.constData());
        m_tagged = !title.isEmpty() || !artist.isEmpty();
        if (lame_init_params(m_lame) < 0)
            return fail(QStringLiteral("the MP3 encoder does not take these settings"));
        m_encoded.resize(EncodedBytes);
        m_pending.reserve(PendingBytes);
        m_start = m_sink.position();
        return true;
    }

    bool write(const std::int16_t* samples, std::size_t count) override
    {
        while (count > 0) {
            const std::size_t n = std::min(count, PieceFrames);
            // Mono: the right channel is not read.
            const int bytes = lame_encode_buffer(m_lame, samples, samples, int(n), m_encoded.data(),
                                                 int(m_encoded.size()));
            if (bytes < 0)
                return fail(QStringLiteral("the MP3 encoder failed (%1)").arg(bytes));
            if (!gather(std::size_t(bytes)))
                return false;
            samples += n;
            count -= n;
        }
        return true;
    }

    bool finish() override
    {
        const int bytes = lame_encode_flush(m_lame, m_encoded.data(), int(m_encoded.size()));
        if (bytes < 0)
            return fail(QStringLiteral("the MP3 encoder failed (%1)").arg(bytes));
        if (!gather(std::size_t(bytes)) || !sendPending())
            return false;
        if (m_tagged) {
            const std::size_t tag = lame_get_id3v1_tag(m_lame, m_encoded.data(), m_encoded.size());
            if (tag > m_encoded.size())
                return fail(QStringLiteral("the MP3 tag does not fit"));
            if (!send(m_encoded.data(), tag))
                return false;
        }
        // Back to the start for the info frame, now that the length is known.
        const std::size_t info = lame_get_lametag_frame(m_lame, m_encoded.data(), m_encoded.size());
        if (info > m_encoded.size())
            return fail(QStringLiteral("the MP3 info frame does not fit"));
        if (info > 0) {
            const std::int64_t end = m_sink.position();
            if (m_sink.seek(m_start, SEEK_SET) != m_start || !send(m_encoded.data(), info))
                return fail(m_sink.errorString());
            if (m_sink.seek(end, SEEK_SET) != end)
                return fail(m_sink.errorString());
        }
        return true;
    }

private:
    bool fail(const QString& reason)
    {
        m_error = reason;
        return false;
    }
    bool gather(std::size_t bytes)
    {
        if (m_pending.size() + bytes > PendingBytes && !sendPending())
            return false;
        m_pending.insert(m_pending.end(), m_encoded.begin(), m_encoded.begin() + std::ptrdiff_t(bytes));
        return true;
    }
    bool sendPending()
    {
        if (m_pending.empty())
            return true;
        const bool sent = send(m_pending.data(), m_pending.size());
        m_pending.clear();
        return sent;
    }
    bool send(const unsigned char* data, std::size_t size)
    {
        if (m_sink.write(reinterpret_cast<const char*>(data), std::int64_t(size)))
            return true;
        return fail(m_sink.errorString());
    }

    ByteSink& m_sink;
    lame_t m_lame = nullptr;
    std::vector<unsigned char> m_encoded;
    std::vector<unsigned char> m_pending;
    std::int64_t m_start = 0;
    bool m_tagged = false;
};

} // namespace

std::unique_ptr<SoundFileWriter> openMp3Writer(ByteSink& sink, const SoundFileSettings& settings, QString* error)
{
    auto writer = std::make_unique<Mp3Writer>(sink);
    if (!writer->start(settings)) {
        if (error)
            *error = writer->errorString();
        return nullptr;
    }
    return writer;
}

} // namespace piltrane
