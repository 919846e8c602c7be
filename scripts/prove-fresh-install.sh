#!/usr/bin/env bash
# Proves the README's two commands on fresh Debian systems. For each release named, it makes a minimal
# system with debootstrap in a chroot, copies a clean clone of the committed repository in, and runs:
#   1. scripts/run.sh on the offscreen platform: only the trainer's packages get installed, and the
#      trainer starts and is still running a few seconds later;
#   2. scripts/test.sh: the test packages get installed, everything builds, every test passes;
#   3. scripts/install-deps.sh --test once more: nothing left to install.
# Not a test and not run by CI: it needs root, debootstrap, the network and a good half hour a release.
#
#   scripts/prove-fresh-install.sh [--user] [--pipewire] [--keep] <release>...   e.g. bookworm trixie
#     --user      run the commands as an ordinary user with sudo instead of as root
#     --pipewire  make the system a PipeWire one first (pipewire-pulse), and check it stays one
#     --keep      leave the chroot in place afterwards (for a look inside)
# The chroots live under $PILTRANE_CHROOT_DIR (default /var/tmp/piltrane-chroots), each with its log.
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
base=${PILTRANE_CHROOT_DIR:-/var/tmp/piltrane-chroots}
mirror=${PILTRANE_MIRROR:-http://deb.debian.org/debian}
as_user=0
pipewire=0
keep=0
releases=()
for arg in "$@"; do
    case "$arg" in
    --user) as_user=1 ;;
    --pipewire) pipewire=1 ;;
    --keep) keep=1 ;;
    -*)
        sed -n '2,/^set -euo/p' "$0" | sed '$d' >&2
        exit 2
        ;;
    *) releases+=("$arg") ;;
    esac
done
if [ ${#releases[@]} -eq 0 ]; then
    echo "usage: $0 [--user] [--pipewire] [--keep] <release>..." >&2
    exit 2
fi
if [ "$(id -u)" -ne 0 ]; then
    echo "debootstrap and chroot need root" >&2
    exit 1
fi
command -v debootstrap >/dev/null || {
    echo "debootstrap is missing: apt-get install debootstrap" >&2
    exit 1
}

root=""

mounts_below() {
    awk -v r="$1" '$2 == r || index($2, r "/") == 1 { print $2 }' /proc/self/mounts | sort -r
}

# Ends what is still running inside the chroot (servers the tests left, the trainer) and unmounts it.
leave_chroot() {
    [ -n "$root" ] || return 0
    local pid link
    for pid in $(ls /proc | grep -E '^[0-9]+$'); do
        link=$(readlink "/proc/$pid/root" 2>/dev/null) || continue
        [ "$link" = "$root" ] && kill -9 "$pid" 2>/dev/null || true
    done
    local m
    for m in $(mounts_below "$root"); do
        umount "$m" 2>/dev/null || umount -l "$m"
    done
}
trap leave_chroot EXIT
trap 'exit 130' INT TERM

in_chroot() {
    # A clean environment, as on a machine just set up.
    local envs=(env -i PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8 TERM=dumb)
    if [ "$as_user" -eq 1 ]; then
        chroot "$root" runuser -u learner -- "${envs[@]}" HOME=/home/learner USER=learner bash -c "$1"
    else
        chroot "$root" "${envs[@]}" HOME=/root USER=root bash -c "$1"
    fi
}

installed_in_chroot() {
    chroot "$root" dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"
}

prove() {
    local release=$1
    local name=$release
    [ "$as_user" -eq 1 ] && name+="-user"
    [ "$pipewire" -eq 1 ] && name+="-pipewire"
    root="$base/$name"
    local log="$base/$name.log"
    local verdict=()
    mkdir -p "$base/cache/$release"

    if [ -n "$(mounts_below "$root")" ]; then
        echo "$root still has mounts; not touching it" >&2
        return 1
    fi
    rm -rf --one-file-system "$root"
    echo "== $name: debootstrap (log: $log)"
    : >"$log"
    local extra=()
    [ "$as_user" -eq 1 ] && extra+=(--include=sudo)
    debootstrap --variant=minbase "${extra[@]}" --cache-dir="$base/cache/$release" \
        "$release" "$root" "$mirror" >>"$log" 2>&1

    mount -t proc proc "$root/proc"
    mount -t sysfs sysfs "$root/sys"
    mount --bind /dev "$root/dev"
    mount --bind /dev/pts "$root/dev/pts"
    mount -t tmpfs -o mode=1777 tmpfs "$root/dev/shm"
    cp /etc/resolv.conf "$root/etc/resolv.conf"
    # Packages do not start services inside a chroot.
    printf '#!/bin/sh\nexit 101\n' >"$root/usr/sbin/policy-rc.d"
    chmod 755 "$root/usr/sbin/policy-rc.d"
    echo "$release" >"$root/etc/debian_chroot"

    if [ "$pipewire" -eq 1 ]; then
        echo "== $name: making it a PipeWire system"
        chroot "$root" env DEBIAN_FRONTEND=noninteractive apt-get update -q >>"$log" 2>&1
        chroot "$root" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q pipewire-pulse >>"$log" 2>&1
    fi

    local home=/root p
    if [ "$as_user" -eq 1 ]; then
        chroot "$root" useradd -m -s /bin/bash learner
        echo "learner ALL=(ALL) NOPASSWD: ALL" >"$root/etc/sudoers.d/learner"
        chmod 440 "$root/etc/sudoers.d/learner"
        home=/home/learner
    fi
    git clone -q "$repo" "$root$home/piltrane"
    echo "== $name: commit $(git -C "$root$home/piltrane" log -1 --format='%h %s')" | tee -a "$log"
    if [ "$as_user" -eq 1 ]; then
        chroot "$root" chown -R learner:learner "$home/piltrane"
    fi

    # The test packages that are not there yet: run.sh must leave them so.
    local test_packages=()
    for p in pulseaudio pulseaudio-utils xvfb xauth pipewire wireplumber; do
        installed_in_chroot "$p" || test_packages+=("$p")
    done

    echo "== $name: scripts/run.sh"
    # run.sh ends in the trainer itself (exec), so its process becomes the trainer.
    if in_chroot "cd $home/piltrane && export QT_QPA_PLATFORM=offscreen
        scripts/run.sh & pid=\$!
        while [ \"\$(readlink /proc/\$pid/exe)\" != \"$home/piltrane/build/src/app/piltrane\" ]; do
            kill -0 \$pid 2>/dev/null || { wait \$pid; echo \"run.sh ended with status \$? before the trainer started\"; exit 1; }
            sleep 1
        done
        sleep 5
        kill -0 \$pid 2>/dev/null || { wait \$pid; echo \"the trainer ended with status \$? within 5 s\"; exit 1; }
        echo 'the trainer is running after 5 s'
        kill \$pid; wait \$pid || true" >>"$log" 2>&1; then
        verdict+=("run.sh: the trainer started and ran for 5 s")
    else
        verdict+=("run.sh: FAILED (see the log)")
    fi
    local test_packages_after_run=()
    for p in "${test_packages[@]}"; do
        installed_in_chroot "$p" && test_packages_after_run+=("$p")
    done
    if [ ${#test_packages_after_run[@]} -eq 0 ]; then
        verdict+=("run.sh installed no test packages")
    else
        verdict+=("run.sh installed test packages: ${test_packages_after_run[*]}")
    fi
    [ -x "$root$home/piltrane/build/tests/layout/tst_corelayering" ] && verdict+=("run.sh built tests too")

    echo "== $name: scripts/test.sh"
    if in_chroot "cd $home/piltrane && scripts/test.sh" >>"$log" 2>&1; then
        verdict+=("test.sh: passed")
    else
        verdict+=("test.sh: FAILED (see the log)")
    fi
    verdict+=("ctest: $(grep -E 'tests passed|tests failed' "$log" | tail -n 1 || true)")
    local skipped
    skipped=$(grep -E '^Live-audio tests skipped' "$log" | tail -n 1 || true)
    [ -n "$skipped" ] && verdict+=("$skipped")

    echo "== $name: scripts/install-deps.sh --test again"
    local again
    again=$(in_chroot "cd $home/piltrane && scripts/install-deps.sh --test" 2>&1 || echo "failed")
    echo "$again" >>"$log"
    if [ -z "$again" ]; then
        verdict+=("second install-deps.sh --test: nothing to do")
    else
        verdict+=("second install-deps.sh --test: $again")
    fi

    if [ "$pipewire" -eq 1 ]; then
        if installed_in_chroot pipewire-pulse && ! installed_in_chroot pulseaudio; then
            verdict+=("pipewire-pulse still installed, pulseaudio not")
        else
            verdict+=("the sound server was REPLACED")
        fi
    fi
    local versions
    # dpkg-query fails for the packages that are not there; list those that are.
    versions=$(chroot "$root" dpkg-query -W -f='${db:Status-Abbrev}${Package} ${Version}\n' cmake qt6-base-dev \
        librtaudio-dev g++ pulseaudio pipewire-pulse wireplumber 2>/dev/null | sed -n 's/^ii *//p' |
        paste -sd, - | sed 's/,/, /g' || true)
    verdict+=("versions: $versions")

    leave_chroot
    [ "$keep" -eq 1 ] || rm -rf --one-file-system "$root"
    {
        echo "== $name: summary"
        printf '   %s\n' "${verdict[@]}"
    } | tee -a "$log"
    root=""
}

# A failing step of the set-up ends the script (set -e); failures of the commands under proof are reported.
for release in "${releases[@]}"; do
    prove "$release"
done
