#include "audio/StreamingOutput.h"

#include "audio/BandConditions.h"

#include <algorithm>
#include <cmath>

namespace piltrane {

StreamingOutput::StreamingOutput(int frameRate, FrameSink& sink, BandConditions* conditions)
    : TimelineOutput(frameRate), m_sink(sink), m_conditions(conditions), m_renderer(m_queue, frameRate)
{}

void StreamingOutput::flush()
{
    if (m_fill == 0 || m_failed)
        return;
    if (m_conditions)
        m_conditions->process(m_block.data(), m_fill);
    if (!m_sink.writeFrames(m_block.data(), m_fill))
        m_failed = true;
    else
        m_written += std::int64_t(m_fill);
    m_fill = 0;
}

void StreamingOutput::renderTo(std::int64_t frame)
{
    while (!m_failed && m_renderer.nextFrame() < frame) {
        const auto count =
            std::size_t(std::min<std::int64_t>(frame - m_renderer.nextFrame(), std::int64_t(BlockFrames - m_fill)));
        m_renderer.render(m_block.data() + m_fill, count);
        m_fill += count;
        if (m_fill == BlockFrames)
            flush();
    }
}

void StreamingOutput::post(const KeyEvent& event)
{
    // After a failure nothing renders, so nothing could make room in the queue: the rest is dropped.
    if (m_failed)
        return;
    // Everything before this event's ramp is final: later events never lie earlier.
    renderTo(std::int64_t(std::ceil(event.frame - event.rampFrames / 2)));
    while (!m_failed && !m_queue.push(event)) {
        const KeyEvent& oldest = *m_queue.front();
        renderTo(std::max(m_renderer.nextFrame(), std::int64_t(std::ceil(oldest.frame - oldest.rampFrames / 2))) + 1);
    }
}

void StreamingOutput::finish(Nanos end)
{
    renderTo(std::int64_t(std::ceil(frameAt(end) + rampFrames() / 2)) + 1);
    flush();
}

} // namespace piltrane
