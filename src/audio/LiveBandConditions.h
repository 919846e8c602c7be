#pragma once

#include "audio/BandConditions.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <limits>

namespace piltrane {

/// Band conditions for a live output: built on the main thread, handed to the audio thread without a lock.
///
/// The audio thread takes a newly prepared object at the start of a block and hands back the one it let go of;
/// the main thread deletes that one later (collect()). Nothing on the audio thread allocates or frees. The band
/// is heard only inside a window of frames the main thread sets (while a run sounds), so the noise does not go
/// on when nothing is being keyed.
class LiveBandConditions
{
public:
    static constexpr std::int64_t Never = std::numeric_limits<std::int64_t>::max();

    LiveBandConditions() = default;
    /// Only once no audio thread processes any more.
    ~LiveBandConditions();
    LiveBandConditions(const LiveBandConditions&) = delete;
    LiveBandConditions& operator=(const LiveBandConditions&) = delete;

    /// Main thread: blocks from the next one on use `settings`, centred on `toneHz`. Off settings make
    /// process() leave every sample as it is.
    void set(const BandConditionSettings& settings, int frameRate, int toneHz);
    /// Main thread: the band sounds from frame `from` up to (not including) `until`.
    void setAudibleFrames(std::int64_t from, std::int64_t until);
    /// Main thread: frees what the audio thread has let go of.
    void collect();

    /// Audio thread: applies the band to `count` samples whose first is frame `firstFrame`.
    void process(std::int16_t* samples, std::size_t count, std::int64_t firstFrame);

private:
    std::atomic<BandConditions*> m_handoff{nullptr};
    std::atomic<BandConditions*> m_retired{nullptr};
    BandConditions* m_current = nullptr; ///< audio thread's
    std::atomic<std::int64_t> m_from{Never};
    std::atomic<std::int64_t> m_until{Never};
};

} // namespace piltrane
