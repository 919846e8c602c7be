/*
 * Drives one PulseAudio playback stream on libpulse's threaded main loop. open() connects a
 * context and creates the stream, waiting under the loop's lock until each is ready or has failed,
 * then passes the first fill to the loop's thread through a deferred event. After that, the
 * server's write requests arrive on the library's thread, and fill() asks the render hook for
 * frames, a period at a time, and writes them straight back. The state callbacks report failures
 * once the stream has started and wake any waiter in open() or drain(). drain() stops rendering
 * and waits for the server to empty its buffer, and the destructor stops the loop before tearing
 * down the stream and the context.
 */
#include "audio/PulseStream.h"

#include <pulse/context.h>
#include <pulse/error.h>
#include <pulse/mainloop-api.h>
#include <pulse/stream.h>
#include <pulse/thread-mainloop.h>

#include <algorithm>

namespace piltrane {

namespace {

// One frame is one 16-bit mono sample, so byte counts are twice frame counts.
constexpr std::size_t FrameBytes = sizeof(std::int16_t);

// True once waiting can stop: either the context is ready, or it has failed or terminated.
bool contextDone(pa_context_state_t state)
{
    return state == PA_CONTEXT_READY || !PA_CONTEXT_IS_GOOD(state);
}

bool streamDone(pa_stream_state_t state)
{
    return state == PA_STREAM_READY || !PA_STREAM_IS_GOOD(state);
}

} // namespace

void PulseStream::contextState(pa_context* context, void* self)
{
    auto* s = static_cast<PulseStream*>(self);
    // Failures before m_started are reported by open() through its error string, not by the hook.
    // The signal wakes open() or drain() waiting on the loop.
    if (!PA_CONTEXT_IS_GOOD(pa_context_get_state(context)) && s->m_started && s->m_hooks.failed)
        s->m_hooks.failed(s->m_hooks.user);
    pa_threaded_mainloop_signal(s->m_loop, 0);
}

void PulseStream::streamState(pa_stream* stream, void* self)
{
    auto* s = static_cast<PulseStream*>(self);
    if (!PA_STREAM_IS_GOOD(pa_stream_get_state(stream)) && s->m_started && s->m_hooks.failed)
        s->m_hooks.failed(s->m_hooks.user);
    pa_threaded_mainloop_signal(s->m_loop, 0);
}

void PulseStream::writeRequested(pa_stream*, std::size_t bytes, void* self)
{
    static_cast<PulseStream*>(self)->fill(bytes);
}

void PulseStream::firstFill(pa_mainloop_api* api, pa_defer_event* event, void* self)
{
    api->defer_free(event);
    auto* s = static_cast<PulseStream*>(self);
    s->fill(pa_stream_writable_size(s->m_stream));
}

void PulseStream::underflow(pa_stream*, void* self)
{
    auto* s = static_cast<PulseStream*>(self);
    if (!s->m_draining) // a drained stream runs dry at its end, as it should
        s->m_underflows.fetch_add(1, std::memory_order_relaxed);
}

pa_buffer_attr PulseStream::bufferAttributes() const
{
    // The target buffer is the whole latency the server may add (ADJUST_LATENCY): it splits it between its own
    // device buffer and ours. It asks for a period at a time.
    pa_buffer_attr attr{};
    // The value -1 leaves maxlength, prebuf and fragsize to the server. For example, 4 periods of
    // 256 frames give a tlength of 4 × 256 × 2 = 2048 bytes and a minreq of 512 bytes.
    attr.maxlength = std::uint32_t(-1);
    attr.tlength = std::uint32_t(std::size_t(m_periods.load(std::memory_order_relaxed)) * m_periodFrames * FrameBytes);
    attr.prebuf = std::uint32_t(-1);
    attr.minreq = std::uint32_t(m_periodFrames * FrameBytes);
    attr.fragsize = std::uint32_t(-1);
    return attr;
}

void PulseStream::fill(std::size_t bytes)
{
    // The server's first request comes as soon as the stream is ready; it is answered once the caller has set up.
    // While draining nothing more is written, or the server would never run out of what it holds.
    if (!m_started || m_draining)
        return;
    // One request may span several periods, so each pass renders at most m_periodFrames and the
    // loop continues until less than one frame is left.
    while (bytes >= FrameBytes) {
        std::size_t chunk = std::min<std::size_t>(bytes, m_periodFrames * FrameBytes);
        void* data = nullptr;
        if (pa_stream_begin_write(m_stream, &data, &chunk) < 0 || !data)
            return;
        // The library may offer a buffer of another size, so the chunk is clamped to what is still
        // requested and rounded down to whole frames: 1001 bytes become 1000.
        chunk = std::min(chunk, bytes) / FrameBytes * FrameBytes;
        // With nothing to render, the begun write must be cancelled rather than left open.
        if (chunk == 0) {
            pa_stream_cancel_write(m_stream);
            return;
        }
        m_hooks.render(static_cast<std::int16_t*>(data), chunk / FrameBytes, m_hooks.user);
        // On a write failure the rest of this request goes unanswered; there is no retry.
        if (pa_stream_write(m_stream, data, chunk, nullptr, 0, PA_SEEK_RELATIVE) < 0)
            return;
        bytes -= chunk;
    }
}

bool PulseStream::connectionGood() const
{
    // With no stream yet, only the context is checked.
    return PA_CONTEXT_IS_GOOD(pa_context_get_state(m_context)) &&
           (!m_stream || PA_STREAM_IS_GOOD(pa_stream_get_state(m_stream)));
}

std::unique_ptr<PulseStream> PulseStream::open(int frameRate, unsigned periodFrames, unsigned periods,
                                               const Hooks& hooks, const std::function<void()>& beforeStart,
                                               std::string& error)
{
    std::unique_ptr<PulseStream> s(new PulseStream);
    s->m_hooks = hooks;
    // Counts of zero are raised to one so the buffer attributes never ask for zero bytes.
    s->m_periodFrames = std::max(1u, periodFrames);
    s->m_periods = std::max(1u, periods);
    s->m_loop = pa_threaded_mainloop_new();
    if (!s->m_loop) {
        error = "cannot create the PulseAudio main loop";
        return nullptr;
    }
    s->m_context = pa_context_new(pa_threaded_mainloop_get_api(s->m_loop), "Piltrane");
    if (!s->m_context) {
        error = "cannot create a PulseAudio context";
        return nullptr;
    }
    pa_context_set_state_callback(s->m_context, &PulseStream::contextState, s.get());
    // The server named by PULSE_SERVER, else the user's own; never start one.
    if (pa_context_connect(s->m_context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
        error = pa_strerror(pa_context_errno(s->m_context));
        return nullptr;
    }
    // The lock is held from here until return, so library callbacks cannot slip in between a state
    // check and the wait; pa_threaded_mainloop_wait releases it while blocked. Each failure
    // unlocks before returning null, since the dropped pointer's destructor then stops and frees
    // the loop.
    pa_threaded_mainloop_lock(s->m_loop);
    if (pa_threaded_mainloop_start(s->m_loop) < 0) {
        pa_threaded_mainloop_unlock(s->m_loop);
        error = "cannot start the PulseAudio main loop";
        return nullptr;
    }
    // Woken by contextState's signal on every state change.
    while (!contextDone(pa_context_get_state(s->m_context)))
        pa_threaded_mainloop_wait(s->m_loop);
    if (pa_context_get_state(s->m_context) != PA_CONTEXT_READY) {
        error = pa_strerror(pa_context_errno(s->m_context));
        pa_threaded_mainloop_unlock(s->m_loop);
        return nullptr;
    }

    // Signed 16-bit little-endian samples, one channel, at the caller's rate.
    const pa_sample_spec format{PA_SAMPLE_S16LE, std::uint32_t(frameRate), 1};
    s->m_stream = pa_stream_new(s->m_context, "Piltrane", &format, nullptr);
    if (!s->m_stream) {
        error = pa_strerror(pa_context_errno(s->m_context));
        pa_threaded_mainloop_unlock(s->m_loop);
        return nullptr;
    }
    pa_stream_set_state_callback(s->m_stream, &PulseStream::streamState, s.get());
    pa_stream_set_write_callback(s->m_stream, &PulseStream::writeRequested, s.get());
    pa_stream_set_underflow_callback(s->m_stream, &PulseStream::underflow, s.get());
    const pa_buffer_attr attr = s->bufferAttributes();
    const auto flags = pa_stream_flags_t(PA_STREAM_ADJUST_LATENCY);
    if (pa_stream_connect_playback(s->m_stream, nullptr, &attr, flags, nullptr, nullptr) < 0) {
        error = pa_strerror(pa_context_errno(s->m_context));
        pa_threaded_mainloop_unlock(s->m_loop);
        return nullptr;
    }
    while (!streamDone(pa_stream_get_state(s->m_stream)))
        pa_threaded_mainloop_wait(s->m_loop);
    if (pa_stream_get_state(s->m_stream) != PA_STREAM_READY) {
        error = pa_strerror(pa_context_errno(s->m_context));
        pa_threaded_mainloop_unlock(s->m_loop);
        return nullptr;
    }
    // The library's thread waits for the lock: nothing is rendered before this.
    beforeStart();
    // Set under the lock, so fill() and the failure hooks see it as soon as the library's thread
    // gets the lock.
    s->m_started = true;
    // The request that came before the start is answered on the library's thread as well: the render hook raises
    // the scheduling of the thread it first runs on, and that must not be the caller's.
    pa_mainloop_api* api = pa_threaded_mainloop_get_api(s->m_loop);
    // The deferred event fires once on the loop's thread; firstFill frees it and fills whatever is
    // writable by then.
    api->defer_new(api, &PulseStream::firstFill, s.get());
    pa_threaded_mainloop_unlock(s->m_loop);
    return s;
}

void PulseStream::drain()
{
    pa_threaded_mainloop_lock(m_loop);
    // Set before the wait, so fill() writes nothing more and underflow() does not count the
    // run-dry at the end.
    m_draining = true;
    if (connectionGood()) {
        pa_operation* op = pa_stream_drain(
            m_stream,
            [](pa_stream*, int, void* loop) {
                pa_threaded_mainloop_signal(static_cast<pa_threaded_mainloop*>(loop), 0);
            },
            m_loop);
        // Waits until the drain callback's signal finds the operation finished or the connection
        // failed; a null operation skips the wait.
        while (op && pa_operation_get_state(op) == PA_OPERATION_RUNNING && connectionGood())
            pa_threaded_mainloop_wait(m_loop);
        if (op)
            pa_operation_unref(op);
    }
    pa_threaded_mainloop_unlock(m_loop);
}

PulseStream::~PulseStream()
{
    // Stopping the loop first ends the library's thread, so no callback runs during teardown; the
    // callbacks are also cleared before each object is disconnected and released.
    if (m_loop)
        pa_threaded_mainloop_stop(m_loop);
    if (m_stream) {
        pa_stream_set_state_callback(m_stream, nullptr, nullptr);
        pa_stream_set_write_callback(m_stream, nullptr, nullptr);
        pa_stream_set_underflow_callback(m_stream, nullptr, nullptr);
        pa_stream_disconnect(m_stream);
        pa_stream_unref(m_stream);
    }
    if (m_context) {
        pa_context_set_state_callback(m_context, nullptr, nullptr);
        pa_context_disconnect(m_context);
        pa_context_unref(m_context);
    }
    if (m_loop)
        pa_threaded_mainloop_free(m_loop);
}

} // namespace piltrane
