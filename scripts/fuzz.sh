#!/usr/bin/env bash
# Builds every fuzz target in fuzz/ (one per .cpp file) with clang, libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs each for a number of executions. Takes minutes: not part of CI.
#   scripts/fuzz.sh [RUNS] [TARGET...]
#     RUNS     executions per target, default 10000000
#     TARGET   e.g. fuzz_inifile; default every target in fuzz/
#   FUZZ_BUILD_DIR   build folder, default build-fuzz
#   FUZZ_JOBS        processes per target sharing the executions, default 1
# Seeds come from fuzz/corpus/<target>/ and are not changed; what the fuzzer adds collects in
# <build folder>/corpus/<target>/, so a later run goes on from there. A crash, leak, hang or sanitizer report
# leaves its input in <build folder>/artifacts/, the logs stay in <build folder>/logs/<target>/, and the
# script fails.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
runs=10000000
if [[ "${1:-}" =~ ^[0-9]+$ ]]; then
    runs=$1
    shift
fi
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
    for source in "$root"/fuzz/*.cpp; do
        targets+=("$(basename "$source" .cpp)")
    done
fi
for target in "${targets[@]}"; do
    if [ ! -f "$root/fuzz/$target.cpp" ]; then
        echo "No fuzz target $target (fuzz/$target.cpp)" >&2
        exit 2
    fi
done

installed() {
    dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"
}
missing=()
for p in clang libclang-rt-14-dev; do
    installed "$p" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    sudo=()
    if [ "$(id -u)" -ne 0 ]; then
        if ! command -v sudo >/dev/null; then
            echo "These packages are missing and installing them needs root or sudo: ${missing[*]}" >&2
            exit 1
        fi
        sudo=(sudo)
    fi
    echo "Installing: ${missing[*]}"
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends --no-remove \
        "${missing[@]}"
fi
"$root/scripts/install-deps.sh"

build="${FUZZ_BUILD_DIR:-$root/build-fuzz}"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang \
    -DCMAKE_CXX_COMPILER=clang++ -DPILTRANE_FUZZ=ON -DPILTRANE_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" --target "${targets[@]}" -j2

# Sanitizer settings: reports end the run; a smaller quarantine than the default 256 MB (still many times what
# one execution frees) makes an execution several times cheaper, as fresh pages are touched far less often.
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:quarantine_size_mb=16
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
jobs=${FUZZ_JOBS:-1}

failed=0
for target in "${targets[@]}"; do
    corpus="$build/corpus/$target"
    seeds="$root/fuzz/corpus/$target"
    logs="$build/logs/$target"
    rm -rf "$logs"
    mkdir -p "$corpus" "$build/artifacts" "$logs"
    inputs=("$corpus")
    [ -d "$seeds" ] && inputs+=("$seeds")
    options=(-timeout=10 -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$build/artifacts/$target-")
    echo "== $target: $runs executions in $jobs process(es) (logs: $logs)"
    start=$(date +%s)
    if [ "$jobs" -gt 1 ]; then
        # Each job does its share and writes fuzz-<n>.log in the current folder; they share the corpus.
        (cd "$logs" && "$build/fuzz/$target" -jobs="$jobs" -workers="$jobs" -runs=$(((runs + jobs - 1) / jobs)) \
            "${options[@]}" "${inputs[@]}" >"$logs/main.log" 2>&1) || true
    else
        "$build/fuzz/$target" -runs="$runs" "${options[@]}" "${inputs[@]}" >"$logs/fuzz-0.log" 2>&1 || true
    fi
    seconds=$(($(date +%s) - start))
    done_runs=0
    finished=0
    for log in "$logs"/fuzz-*.log; do
        n=$(grep -E '^Done [0-9]+ runs' "$log" | tail -n 1 | awk '{print $2}' || true)
        if [ -n "$n" ]; then
            done_runs=$((done_runs + n))
            finished=$((finished + 1))
        fi
    done
    files=$(find "$corpus" -type f | wc -l)
    bytes=$(du -sb "$corpus" | awk '{print $1}')
    if grep -l -E 'ERROR: (libFuzzer|AddressSanitizer|LeakSanitizer|UndefinedBehaviorSanitizer)|runtime error:|SUMMARY: ' \
        "$logs"/*.log >/dev/null || [ "$finished" -ne "$jobs" ]; then
        echo "FAILED; the end of each log:"
        for log in "$logs"/*.log; do
            echo "-- $log"
            tail -n 30 "$log"
        done
        failed=1
    else
        echo "$done_runs executions in $seconds s ($((done_runs / (seconds > 0 ? seconds : 1))) exec/s);" \
            "corpus $files files, $bytes bytes"
    fi
done
exit "$failed"
