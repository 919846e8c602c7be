#include "audio/ToneRenderer.h"

#include "audio/ToneGenerator.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace piltrane {

ToneRenderer::ToneRenderer(Queue& queue, int frameRate) : m_queue(queue), m_frameRate(frameRate) {}

void ToneRenderer::silence()
{
    m_edgeCount = 0;
    m_baseLevel = 0;
    m_slip = 0;
    m_resetPending = true;
}

void ToneRenderer::takeDueEvents()
{
    while (const KeyEvent* event = m_queue.front()) {
        double center = event->frame + double(m_slip);
        const double start = std::ceil(center - event->rampFrames / 2);
        if (start > double(m_frame))
            return;
        // A reset only marks where the next tone begins; it is never late itself.
        if (start < double(m_frame) && event->type != KeyEvent::Type::Reset) {
            const auto late = std::int64_t(double(m_frame) - start);
            m_slip += late;
            center += double(late);
            m_lateEvents.fetch_add(1, std::memory_order_relaxed);
            m_slipStat.fetch_add(late, std::memory_order_relaxed);
        }
        switch (event->type) {
        case KeyEvent::Type::Reset:
            m_resetPending = true;
            break;
        case KeyEvent::Type::Down:
        case KeyEvent::Type::Up: {
            const int sign = event->type == KeyEvent::Type::Down ? 1 : -1;
            if (sign > 0) {
                if (m_resetPending) {
                    m_oscillator = 0;
                    m_resetPending = false;
                }
                m_frequencyHz = event->frequencyHz;
                m_timbre = event->timbre;
            }
            if (event->rampFrames <= 0 || m_edgeCount == int(m_edges.size()))
                m_baseLevel += sign;
            else
                m_edges[m_edgeCount++] = {center, event->rampFrames, sign};
            break;
        }
        }
        m_queue.pop();
    }
}

double ToneRenderer::level()
{
    double value = m_baseLevel;
    for (int i = 0; i < m_edgeCount;) {
        const Edge& edge = m_edges[i];
        const double x = (double(m_frame) - edge.center) / edge.width;
        if (x >= 0.5) {
            m_baseLevel += edge.sign;
            value += edge.sign;
            m_edges[i] = m_edges[--m_edgeCount];
            continue;
        }
        if (x > -0.5)
            value += edge.sign * (0.5 + 0.5 * std::sin(std::numbers::pi * x));
        ++i;
    }
    return std::clamp(value, 0.0, 1.0);
}

void ToneRenderer::render(std::int16_t* out, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i, ++m_frame) {
        takeDueEvents();
        if (m_edgeCount == 0 && m_baseLevel <= 0) {
            out[i] = 0;
            continue;
        }
        const double gain = level();
        if (gain <= 0) {
            out[i] = 0;
            continue;
        }
        const double wave = ToneGenerator::waveValue(m_timbre, m_frequencyHz, m_oscillator++, m_frameRate);
        out[i] = static_cast<std::int16_t>(std::nearbyint(gain * ToneGenerator::Amplitude * wave));
    }
}

} // namespace piltrane
