#pragma once

#include "audio/AudioThreadPriority.h"
#include "core/keying/Clock.h"

namespace piltrane {

/// How the stream to the audio server is buffered, and so how late the tone is heard.
///
/// An edge keyed at time t is rendered at the frame the render position will reach `scheduleLead` after t, and
/// the server plays a frame about half of `periods` × `periodFrames` after the audio thread has rendered it. The
/// keying hands each edge over up to `handOverAhead` before t; that head start and the lead together must cover
/// the burst in which the server asks for several periods at once and the lateness of a tick on a busy main
/// thread. Only the lead adds to the latency, so the head start carries nearly all of it. The server's buffer
/// must cover the longest time the audio thread may wait for the processor.
struct StreamBuffering
{
    unsigned periodFrames = 0; ///< frames the audio thread renders per request of the server
    unsigned periods = 0;      ///< the server's buffer for the stream, in periods
    Nanos scheduleLead{0};     ///< how far ahead of the render position an event is placed
    Nanos handOverAhead{0};    ///< how long before its time stamp the keying hands an event over

    /// The server's buffer for the stream.
    Nanos serverBuffer(int frameRate) const;
    /// From an event's time stamp on the keying's clock to the moment its sound leaves the server.
    Nanos outputLatency(int frameRate) const;
};

/// The buffering for an audio thread that runs with `urgency`.
StreamBuffering streamBufferingFor(AudioThreadUrgency urgency);

} // namespace piltrane
