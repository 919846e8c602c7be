#include "audio/StreamingOutput.h"

#include "audio/BandConditions.h"
#include "audio/RenderControl.h"

#include <algorithm>
#include <cmath>

namespace piltrane {

StreamingOutput::StreamingOutput(int frameRate, FrameSink& sink, BandConditions* conditions,
                                 const RenderControl* control)
    : TimelineOutput(frameRate), m_sink(sink), m_conditions(conditions), m_control(control),
      m_renderer(m_queue, frameRate)
{}

void StreamingOutput::flush()
{
    if (m_fill == 0 || m_failed || m_cancelled)
        return;
    if (m_conditions)
        m_conditions->process(m_block.data(), m_fill);
    if (!m_sink.writeFrames(m_block.data(), m_fill))
        m_failed = true;
    else
        m_written += std::int64_t(m_fill);
    m_fill = 0;
    if (!m_control || m_failed)
        return;
    // Checked per block rather than per key event: a long word gap must not delay a cancel.
    if (m_control->progress && m_written / frameRate() > m_reported / frameRate()) {
        m_reported = m_written;
        m_control->progress(m_written);
    }
    if (m_control->cancel && m_control->cancel->load(std::memory_order_relaxed))
        m_cancelled = true;
}

void StreamingOutput::renderTo(std::int64_t frame)
{
    while (!m_failed && !m_cancelled && m_renderer.nextFrame() < frame) {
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
    // After a failure or a cancel nothing renders, so nothing could make room in the queue: the rest is
    // dropped.
    if (m_failed || m_cancelled)
        return;
    // Everything before this event's ramp is final: later events never lie earlier.
    renderTo(std::int64_t(std::ceil(event.frame - event.rampFrames / 2)));
    while (!m_failed && !m_cancelled && !m_queue.push(event)) {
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
