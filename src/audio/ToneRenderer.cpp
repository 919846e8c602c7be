#include "audio/ToneRenderer.h"

#include "audio/ToneGenerator.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace piltrane {

ToneRenderer::ToneRenderer(Queue& queue, int frameRate) : m_queue(queue), m_frameRate(frameRate), m_waves(frameRate) {}

void ToneRenderer::silence()
{
    m_edgeCount = 0;
    m_baseLevel = 0;
    m_keyDown = false;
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
        // An edge to where the key already is changes nothing: after silence() the key is up here even if
        // the timeline still holds it down, and that key-up must neither push the level below zero nor
        // count as late.
        if (event->type != KeyEvent::Type::Reset && (event->type == KeyEvent::Type::Down) == m_keyDown) {
            m_queue.pop();
            continue;
        }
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
            const bool down = event->type == KeyEvent::Type::Down;
            m_keyDown = down;
            const int sign = down ? 1 : -1;
            if (sign > 0) {
                if (m_resetPending) {
                    m_oscillator = 0;
                    m_resetPending = false;
                }
                m_frequencyHz = event->frequencyHz;
                m_timbre = event->timbre;
                m_chirp = event->chirpHz != 0 && event->chirpSettleFrames > 0;
                if (m_chirp) {
                    m_chirpHz = event->chirpHz;
                    // Down to 1 % within the settling time.
                    m_chirpDecay = std::exp(-std::log(100.0) / event->chirpSettleFrames);
                    m_chirpCycles = 0;
                    m_chirpRemainder = ToneGenerator::cycleRemainder(m_frequencyHz, m_oscillator, m_frameRate);
                    m_chirpRemainderStep = ToneGenerator::cycleRemainder(m_frequencyHz, 1, m_frameRate);
                }
            }
            if (event->rampFrames <= 0 || m_edgeCount == int(m_edges.size()))
                m_baseLevel += sign;
            else {
                const double width = event->rampFrames;
                const double theta = std::numbers::pi * (double(m_frame) - center) / width;
                const double step = std::numbers::pi / width;
                m_edges[m_edgeCount++] = {center + width / 2, std::sin(theta), std::cos(theta),
                                          std::sin(step),     std::cos(step),  sign};
            }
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
        Edge& edge = m_edges[i];
        if (double(m_frame) >= edge.end) {
            m_baseLevel += edge.sign;
            value += edge.sign;
            m_edges[i] = m_edges[--m_edgeCount];
            continue;
        }
        value += edge.sign * (0.5 + 0.5 * edge.sinTheta);
        const double s = edge.sinTheta * edge.cosStep + edge.cosTheta * edge.sinStep;
        edge.cosTheta = edge.cosTheta * edge.cosStep - edge.sinTheta * edge.sinStep;
        edge.sinTheta = s;
        ++i;
    }
    return std::clamp(value, 0.0, 1.0);
}

double ToneRenderer::chirpedWave()
{
    double wave;
    if (m_timbre == Timbre::Sine) {
        wave = ToneGenerator::waveValueShifted(m_timbre, m_frequencyHz, m_oscillator, m_chirpCycles, m_frameRate);
    } else {
        // The cycle position stepped along rather than worked out from the sample index: no division per frame.
        double d = double(m_chirpRemainder) / m_frameRate + m_chirpCycles;
        if (d >= 1)
            d -= 1;
        wave = ToneGenerator::shapeValue(m_timbre, d);
        m_chirpRemainder += m_chirpRemainderStep;
        if (m_chirpRemainder >= m_frameRate)
            m_chirpRemainder -= m_frameRate;
    }
    ++m_oscillator;
    m_chirpCycles += m_chirpHz / m_frameRate;
    m_chirpCycles -= std::floor(m_chirpCycles);
    m_chirpHz *= m_chirpDecay;
    return wave;
}

std::int64_t ToneRenderer::nextActivation() const
{
    const KeyEvent* event = m_queue.front();
    if (!event)
        return std::numeric_limits<std::int64_t>::max();
    return std::int64_t(std::ceil(event->frame + double(m_slip) - event->rampFrames / 2));
}

void ToneRenderer::render(std::int16_t* out, std::size_t count)
{
    std::size_t i = 0;
    while (i < count) {
        takeDueEvents();
        // Until the next event nothing changes but the ramps in progress.
        const std::int64_t untilEvent = std::max<std::int64_t>(1, nextActivation() - m_frame);
        const std::size_t span = std::size_t(std::min<std::int64_t>(std::int64_t(count - i), untilEvent));
        if (m_edgeCount == 0) {
            if (m_baseLevel <= 0) {
                std::fill_n(out + i, span, std::int16_t(0));
            } else if (m_chirp) {
                for (std::size_t k = i; k < i + span; ++k)
                    out[k] = static_cast<std::int16_t>(std::nearbyint(ToneGenerator::Amplitude * chirpedWave()));
            } else {
                m_waves.fill(out + i, span, m_timbre, m_frequencyHz, m_oscillator);
                m_oscillator += std::int64_t(span);
            }
            m_frame += std::int64_t(span);
            i += span;
            continue;
        }
        // Frame by frame while a ramp is in progress; back to whole spans once it is over.
        for (const std::size_t end = i + span; i < end && m_edgeCount > 0; ++i, ++m_frame) {
            const double gain = level();
            if (gain <= 0) {
                out[i] = 0;
                continue;
            }
            const double wave = m_chirp
                                    ? chirpedWave()
                                    : ToneGenerator::waveValue(m_timbre, m_frequencyHz, m_oscillator++, m_frameRate);
            out[i] = static_cast<std::int16_t>(std::nearbyint(gain * ToneGenerator::Amplitude * wave));
        }
    }
}

} // namespace piltrane
