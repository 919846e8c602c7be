# Source this file: private_audio_start starts a PulseAudio server of our own with a null sink, for
# the tests and benchmarks that play and record real sound; private_audio_stop ends it.
# Works as root too. The server lives in a private runtime folder, so it never touches the user's sound.

private_audio_start() {
    PRIVATE_AUDIO_DIR=$(mktemp -d /tmp/piltrane-audio.XXXXXX)
    chmod 700 "$PRIVATE_AUDIO_DIR"
    export XDG_RUNTIME_DIR="$PRIVATE_AUDIO_DIR"
    export PULSE_RUNTIME_PATH="$PRIVATE_AUDIO_DIR/pulse"
    export PULSE_SERVER="unix:$PRIVATE_AUDIO_DIR/pulse/native"
    pulseaudio -D --system=false -n --exit-idle-time=-1 --disallow-exit --log-target=stderr --log-level=error \
        --load="module-null-sink sink_name=null rate=48000 channels=2" \
        --load="module-native-protocol-unix auth-anonymous=1" 2>/dev/null || true
    for _ in $(seq 50); do
        pactl info >/dev/null 2>&1 && break
        sleep 0.1
    done
    if ! pactl info >/dev/null 2>&1; then
        echo "private audio server did not start" >&2
        return 1
    fi
    pactl set-default-sink null >/dev/null 2>&1 || true
    # An idle null sink renders far ahead; one low-latency reader keeps it close to real time, so that
    # recorders started later get data at once.
    parec --latency-msec=10 -d null.monitor --format=s16le --rate=48000 --channels=1 >/dev/null 2>&1 &
    PRIVATE_AUDIO_READER=$!
    export PILTRANE_AUDIO_SERVER=1
}

private_audio_stop() {
    [ -n "${PRIVATE_AUDIO_READER:-}" ] && kill "$PRIVATE_AUDIO_READER" 2>/dev/null || true
    if [ -n "${PRIVATE_AUDIO_DIR:-}" ]; then
        local pid
        pid=$(cat "$PRIVATE_AUDIO_DIR/pulse/pid" 2>/dev/null || true)
        if [ -n "$pid" ]; then
            kill "$pid" 2>/dev/null || true
            for _ in $(seq 50); do
                kill -0 "$pid" 2>/dev/null || break
                sleep 0.1
            done
            kill -9 "$pid" 2>/dev/null || true
        fi
        rm -rf "$PRIVATE_AUDIO_DIR"
    fi
    unset PRIVATE_AUDIO_DIR PRIVATE_AUDIO_READER PILTRANE_AUDIO_SERVER
}
