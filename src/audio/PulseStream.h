#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

struct pa_buffer_attr;
struct pa_context;
struct pa_defer_event;
struct pa_mainloop_api;
struct pa_stream;
struct pa_threaded_mainloop;

namespace piltrane {

/// One 16-bit mono playback stream to the PulseAudio server (or PipeWire's PulseAudio service) through libpulse's
/// own asynchronous API. The library's thread renders: whenever the server wants frames, it asks `render` for
/// them, at most `periodFrames` at a time, and hands them straight to the server. The server keeps about
/// `periods` × `periodFrames` of them buffered, and starts again where it stopped after running dry. The buffer
/// stays as it was asked for: changing it while the stream played (to grow it after running dry) disturbed the
/// recorded sound in our measurements.
///
/// Every method: the thread that opened the stream. `render` and `failed` run on the library's thread.
class PulseStream
{
public:
    struct Hooks
    {
        /// Fills `frames` frames at `out`. Library thread.
        void (*render)(std::int16_t* out, std::size_t frames, void* user) = nullptr;
        /// The connection or the stream has failed (the server went away). Library thread.
        void (*failed)(void* user) = nullptr;
        void* user = nullptr;
    };

    /// Connects, creates the stream and starts it; `beforeStart` runs once the stream is ready, before its first
    /// frames are rendered. Null with the reason in `error` when there is no server or it refuses the stream.
    static std::unique_ptr<PulseStream> open(int frameRate, unsigned periodFrames, unsigned periods, const Hooks& hooks,
                                             const std::function<void()>& beforeStart, std::string& error);
    /// Stops at once: what the server holds is dropped.
    ~PulseStream();

    /// Renders no more and waits until the server has played what it holds (or the connection fails).
    void drain();
    /// How often the server ran dry so far. Any thread.
    std::int64_t underflows() const { return m_underflows.load(std::memory_order_relaxed); }
    /// The buffer the server is asked to keep, in periods. Any thread.
    unsigned periods() const { return m_periods.load(std::memory_order_relaxed); }

private:
    PulseStream() = default;
    void fill(std::size_t bytes);
    pa_buffer_attr bufferAttributes() const;
    bool connectionGood() const;

    static void contextState(pa_context* context, void* self);
    static void streamState(pa_stream* stream, void* self);
    static void writeRequested(pa_stream* stream, std::size_t bytes, void* self);
    static void underflow(pa_stream* stream, void* self);
    /// Library thread: answers the server's requests that came before the stream started.
    static void firstFill(pa_mainloop_api* api, pa_defer_event* event, void* self);

    Hooks m_hooks;
    unsigned m_periodFrames = 0;
    std::atomic<unsigned> m_periods{0};
    pa_threaded_mainloop* m_loop = nullptr;
    pa_context* m_context = nullptr;
    pa_stream* m_stream = nullptr;
    bool m_started = false;  ///< under the loop's lock
    bool m_draining = false; ///< under the loop's lock: nothing more is rendered
    std::atomic<std::int64_t> m_underflows{0};
};

} // namespace piltrane
