#pragma once

#include "audio/TimelineOutput.h"
#include "audio/ToneRenderer.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

namespace piltrane {

/// Renders the tone into memory, exactly, as fast as the CPU allows; saves it as a 16-bit mono WAV.
/// Time stamps must not decrease (a virtual clock guarantees it). Main thread only.
class WavOutput : public TimelineOutput
{
public:
    explicit WavOutput(int frameRate);

    /// The most frames a WAV file can hold: its header counts the bytes in 32 bits.
    static constexpr std::int64_t MaxWavFrames = (0xFFFFFFFFll - 36) / 2;

    /// Makes room for `frames` samples at once, so a long rendering does not regrow its memory.
    void reserve(std::int64_t frames);
    /// Renders everything up to time `end` plus the tail of a ramp still sounding.
    void finish(Nanos end);
    const std::vector<std::int16_t>& samples() const { return m_samples; }
    /// False when the samples are too many for a WAV file (its sizes would wrap around).
    bool fitsWav() const { return std::int64_t(m_samples.size()) <= MaxWavFrames; }
    /// Size of the WAV file in bytes.
    std::int64_t wavSize() const { return 44 + 2 * std::int64_t(m_samples.size()); }
    /// Hands the WAV file's bytes to `sink` piece by piece, in order; stops and returns false as soon as
    /// `sink` does, or at once when !fitsWav().
    bool writeWav(const std::function<bool(const char* data, qsizetype size)>& sink) const;
    /// Writes a WAV file, replacing `path` only when complete. On failure `error` says why.
    bool save(const QString& path, QString* error = nullptr) const;
    /// The WAV file's bytes; empty when !fitsWav().
    QByteArray wavBytes() const;

protected:
    double frameAt(Nanos at) const override { return exactFrameAt(at, frameRate()); }
    void post(const KeyEvent& event) override;

private:
    void renderTo(std::int64_t frame);

    ToneRenderer::Queue m_queue;
    ToneRenderer m_renderer;
    std::vector<std::int16_t> m_samples;
};

/// Keys into nothing: keying goes on without sound.
class SilentOutput : public TimelineOutput
{
public:
    SilentOutput() : TimelineOutput(20500) {}

protected:
    double frameAt(Nanos) const override { return 0; }
    void post(const KeyEvent&) override {}
};

} // namespace piltrane
