#pragma once

#include "audio/TimelineOutput.h"
#include "audio/ToneRenderer.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace piltrane {

class BandConditions;
struct RenderControl;

/// Receives rendered samples block by block, in order.
class FrameSink
{
public:
    virtual ~FrameSink() = default;
    /// Takes `count` samples; false stops the rendering (a full disk, a closed pipe).
    virtual bool writeFrames(const std::int16_t* samples, std::size_t count) = 0;
};

/// Renders the tone exactly as WavOutput does, but hands it on in blocks of at most BlockFrames
/// instead of keeping it: the memory stays the same however long the rendering.
/// Time stamps must not decrease (a virtual clock guarantees it). One thread.
class StreamingOutput : public TimelineOutput
{
public:
    static constexpr std::size_t BlockFrames = 4096;

    /// `conditions`, when given, is applied to every block before `sink` sees it. `control`, when given,
    /// is told the progress and asked for a cancel after every block.
    StreamingOutput(int frameRate, FrameSink& sink, BandConditions* conditions = nullptr,
                    const RenderControl* control = nullptr);

    /// Renders everything up to time `end` plus the tail of a ramp still sounding, and hands on the
    /// last block.
    void finish(Nanos end);
    /// True once the sink has refused a block; nothing more is rendered then.
    bool failed() const { return m_failed; }
    /// True once a cancel was seen; nothing more is rendered then.
    bool cancelled() const { return m_cancelled; }
    /// Frames the sink has taken.
    std::int64_t framesWritten() const { return m_written; }

protected:
    double frameAt(Nanos at) const override { return exactFrameAt(at, frameRate()); }
    void post(const KeyEvent& event) override;

private:
    void renderTo(std::int64_t frame);
    void flush();

    FrameSink& m_sink;
    BandConditions* m_conditions;
    const RenderControl* m_control;
    std::int64_t m_reported = 0;
    bool m_cancelled = false;
    ToneRenderer::Queue m_queue;
    ToneRenderer m_renderer;
    std::array<std::int16_t, BlockFrames> m_block{};
    std::size_t m_fill = 0;
    std::int64_t m_written = 0;
    bool m_failed = false;
};

} // namespace piltrane
