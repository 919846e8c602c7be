# Source this file: private_audio_start starts an audio server of our own with a null sink, for the
# tests and benchmarks that play and record real sound; private_audio_stop ends it.
#
# The server lives in a private runtime folder, so it never touches the user's own sound server. It is
# PulseAudio where that is installed, otherwise PipeWire with its PulseAudio service and WirePlumber (a
# desktop whose sound server is PipeWire cannot have the pulseaudio package without losing its own).
# Works as root too.
#
# On success PILTRANE_AUDIO_SERVER names the server (pulseaudio or pipewire) and PULSE_SERVER points at
# it. When no private server can start, the reason is printed, PILTRANE_AUDIO_SERVER stays unset (the
# live-audio tests skip themselves) and PILTRANE_AUDIO_SKIP_REASON says why in one line.

private_audio_start() {
    PRIVATE_AUDIO_DIR=$(mktemp -d "${TMPDIR:-/tmp}/piltrane-audio.XXXXXX")
    chmod 700 "$PRIVATE_AUDIO_DIR"
    PRIVATE_AUDIO_PIDS=()
    unset PILTRANE_AUDIO_SERVER PILTRANE_AUDIO_SKIP_REASON
    export XDG_RUNTIME_DIR="$PRIVATE_AUDIO_DIR"
    export PIPEWIRE_RUNTIME_DIR="$PRIVATE_AUDIO_DIR"
    export PULSE_RUNTIME_PATH="$PRIVATE_AUDIO_DIR/pulse"
    export PULSE_SERVER="unix:$PRIVATE_AUDIO_DIR/pulse/native"
    unset PIPEWIRE_REMOTE

    local kind="" why=""
    if ! command -v pactl >/dev/null || ! command -v pacat >/dev/null || ! command -v parec >/dev/null; then
        why="pactl, pacat and parec (package pulseaudio-utils) are needed to drive the server"
    elif command -v pulseaudio >/dev/null; then
        kind=pulseaudio
        _private_audio_spawn pulseaudio pulseaudio --daemonize=no --system=false -n --exit-idle-time=-1 \
            --disallow-exit --log-target=stderr --log-level=error \
            --load="module-null-sink sink_name=null rate=48000 channels=2" \
            --load="module-native-protocol-unix auth-anonymous=1"
        _private_audio_wait_ready || why="the private pulseaudio did not start"
    elif command -v pipewire >/dev/null && command -v pipewire-pulse >/dev/null && command -v wireplumber >/dev/null; then
        kind=pipewire
        _private_audio_start_pipewire || why="the private PipeWire did not start"
    else
        why="no audio server to start: neither pulseaudio nor pipewire with pipewire-pulse and wireplumber is installed"
    fi

    if [ -z "$why" ]; then
        pactl set-default-sink null >/dev/null 2>&1 || true
        # A server that is up but links no streams (a session manager that stalled) would hang every
        # player: prove that a short sound reaches the sink and drains.
        if ! head -c 9600 /dev/zero | timeout 5 pacat -d null --format=s16le --rate=48000 --channels=1 \
            >>"$PRIVATE_AUDIO_DIR/playback-check.log" 2>&1; then
            why="the private $kind server plays nothing: a tenth of a second of sound did not drain within 5 s"
        fi
    fi

    if [ -z "$why" ]; then
        # An idle null sink renders far ahead; one low-latency reader keeps it close to real time, so that
        # recorders started later get data at once.
        parec --latency-msec=10 -d null.monitor --format=s16le --rate=48000 --channels=1 >/dev/null 2>&1 &
        PRIVATE_AUDIO_PIDS+=($!)
        export PILTRANE_AUDIO_SERVER="$kind"
        return 0
    fi

    if [ -n "$kind" ]; then
        echo "The private $kind server cannot be used. Its output:" >&2
        _private_audio_print_logs >&2
        local last
        last=$(cat "$PRIVATE_AUDIO_DIR"/*.log 2>/dev/null | _private_audio_expected_noise | grep -E '^E: |\[E\]|^E |rror' | tail -n 1 || true)
        [ -n "$last" ] && why="$why (last error: $last)"
    fi
    export PILTRANE_AUDIO_SKIP_REASON="$why"
    echo "Live-audio tests skipped: $why" >&2
    return 0
}

private_audio_stop() {
    local pid i
    [ -n "${PRIVATE_AUDIO_PIDS+x}" ] || PRIVATE_AUDIO_PIDS=()
    # Readers first, then the servers in the reverse order of their start.
    for ((i = ${#PRIVATE_AUDIO_PIDS[@]} - 1; i >= 0; i--)); do
        pid=${PRIVATE_AUDIO_PIDS[i]}
        kill "$pid" 2>/dev/null || continue
        for _ in $(seq 50); do
            kill -0 "$pid" 2>/dev/null || break
            sleep 0.1
        done
        kill -9 "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    if [ -n "${PRIVATE_AUDIO_DIR:-}" ]; then
        rm -rf "$PRIVATE_AUDIO_DIR"
    fi
    unset PRIVATE_AUDIO_DIR PRIVATE_AUDIO_PIDS PILTRANE_AUDIO_SERVER
}

# _private_audio_spawn <log name> <command...>: runs a server in the background, its output in a log of
# the private folder. The servers get no D-Bus session, so they cannot meet the user's session.
_private_audio_spawn() {
    local name=$1
    shift
    env DBUS_SESSION_BUS_ADDRESS="unix:path=$PRIVATE_AUDIO_DIR/no-bus" XDG_CONFIG_HOME="$PRIVATE_AUDIO_DIR/config" \
        "$@" >>"$PRIVATE_AUDIO_DIR/$name.log" 2>&1 </dev/null &
    PRIVATE_AUDIO_PIDS+=($!)
}

_private_audio_wait_ready() {
    for _ in $(seq 100); do
        pactl info >/dev/null 2>&1 && return 0
        _private_audio_any_died && return 1
        sleep 0.1
    done
    return 1
}

_private_audio_any_died() {
    local pid
    for pid in "${PRIVATE_AUDIO_PIDS[@]}"; do
        kill -0 "$pid" 2>/dev/null || return 0
    done
    return 1
}

_private_audio_start_pipewire() {
    # A session manager that only links streams: no sound cards, cameras or Bluetooth, so the private
    # server never takes a device from the user's own, and nothing that waits for a D-Bus session.
    # WirePlumber 0.4 reads Lua (these files sort between its settings and the step that applies them),
    # 0.5 SPA-JSON.
    local wp_config="$PRIVATE_AUDIO_DIR/config/wireplumber"
    if timeout 5 wireplumber --version 2>/dev/null | grep -q "libwireplumber 0\.4\."; then
        mkdir -p "$wp_config/main.lua.d"
        cat >"$wp_config/main.lua.d/51-piltrane-private.lua" <<'LUA'
if type(alsa_monitor) == "table" then alsa_monitor.enabled = false end
if type(v4l2_monitor) == "table" then v4l2_monitor.enabled = false end
if type(libcamera_monitor) == "table" then libcamera_monitor.enabled = false end
if type(default_access) == "table" and type(default_access.properties) == "table" then
  default_access.properties["enable-flatpak-portal"] = false
end
LUA
        mkdir -p "$wp_config/bluetooth.lua.d"
        cat >"$wp_config/bluetooth.lua.d/51-piltrane-private.lua" <<'LUA'
if type(bluez_monitor) == "table" then bluez_monitor.enabled = false end
LUA
    else
        mkdir -p "$wp_config/wireplumber.conf.d"
        cat >"$wp_config/wireplumber.conf.d/99-piltrane-no-devices.conf" <<'CONF'
wireplumber.profiles = {
  main = {
    monitor.alsa = disabled
    monitor.alsa-midi = disabled
    monitor.bluez = disabled
    monitor.bluez-midi = disabled
    monitor.v4l2 = disabled
    monitor.libcamera = disabled
  }
}
CONF
    fi
    _private_audio_spawn pipewire pipewire
    for _ in $(seq 50); do
        [ -S "$PRIVATE_AUDIO_DIR/pipewire-0" ] && break
        _private_audio_any_died && return 1
        sleep 0.1
    done
    [ -S "$PRIVATE_AUDIO_DIR/pipewire-0" ] || return 1
    _private_audio_spawn wireplumber wireplumber
    _private_audio_spawn pipewire-pulse pipewire-pulse
    _private_audio_wait_ready || return 1
    pactl load-module module-null-sink sink_name=null rate=48000 channels=2 \
        >/dev/null 2>>"$PRIVATE_AUDIO_DIR/pipewire-pulse.log" || return 1
    # The sink exists once the session manager has seen it.
    for _ in $(seq 50); do
        pactl list short sinks 2>/dev/null | grep -q "[[:space:]]null[[:space:]]" && return 0
        _private_audio_any_died && return 1
        sleep 0.1
    done
    return 1
}

_private_audio_print_logs() {
    local log
    for log in "$PRIVATE_AUDIO_DIR"/*.log; do
        [ -f "$log" ] || continue
        echo "  $(basename "$log" .log):"
        if [ -s "$log" ]; then
            _private_audio_expected_noise <"$log" | tail -n 20 | sed 's/^/    /'
        else
            echo "    (no output)"
        fi
    done
    if _private_audio_any_died; then
        echo "  (a server process has exited)"
    fi
}

# The servers complain that they have no D-Bus session; we took it away on purpose.
_private_audio_expected_noise() {
    grep -viE "session bus|dbus|logind" || true
}
