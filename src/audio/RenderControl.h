#pragma once

#include <atomic>
#include <cstdint>
#include <functional>

namespace piltrane {

/// What a long rendering reports and how it is stopped, so that a window can run it off its thread.
struct RenderControl
{
    /// Set from any thread to stop the rendering after the block in progress.
    const std::atomic<bool>* cancel = nullptr;
    /// Called on the rendering thread with the frames handed on so far, once per second of audio and at
    /// the end.
    std::function<void(std::int64_t frames)> progress;
};

enum class RenderOutcome
{
    Complete,
    SinkFailed, ///< the sink refused a block; it knows why
    Cancelled,
};

} // namespace piltrane
