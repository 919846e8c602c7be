#include "audio/LiveBandConditions.h"

#include <algorithm>

namespace piltrane {

LiveBandConditions::~LiveBandConditions()
{
    delete m_handoff.load();
    delete m_retired.load();
    delete m_current;
}

void LiveBandConditions::set(const BandConditionSettings& settings, int frameRate, int toneHz)
{
    auto* fresh = new BandConditions(settings, frameRate, toneHz);
    // One the audio thread never took can go at once: it takes objects only by this same exchange.
    delete m_handoff.exchange(fresh, std::memory_order_acq_rel);
    collect();
}

void LiveBandConditions::setAudibleFrames(std::int64_t from, std::int64_t until)
{
    m_until.store(until, std::memory_order_relaxed);
    m_from.store(from, std::memory_order_release);
}

void LiveBandConditions::collect()
{
    delete m_retired.exchange(nullptr, std::memory_order_acq_rel);
}

void LiveBandConditions::process(std::int16_t* samples, std::size_t count, std::int64_t firstFrame)
{
    // A new object is taken only while the slot for the old one is free, so the old one is never dropped.
    if (m_retired.load(std::memory_order_acquire) == nullptr) {
        if (BandConditions* next = m_handoff.exchange(nullptr, std::memory_order_acq_rel)) {
            m_retired.store(m_current, std::memory_order_release);
            m_current = next;
        }
    }
    if (!m_current || count == 0)
        return;
    const std::int64_t from = m_from.load(std::memory_order_acquire);
    const std::int64_t until = m_until.load(std::memory_order_relaxed);
    const std::int64_t end = firstFrame + std::int64_t(count);
    const std::int64_t begin = std::max(from, firstFrame);
    const std::int64_t stop = std::min(until, end);
    if (begin >= stop)
        return;
    m_current->process(samples + (begin - firstFrame), std::size_t(stop - begin));
}

} // namespace piltrane
