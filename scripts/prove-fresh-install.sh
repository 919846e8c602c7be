#!/usr/bin/env bash
# Proves the README's two commands on fresh Debian systems. For each release named, it makes a minimal
# system with debootstrap in a chroot, copies a clean clone of the committed repository in, and runs:
#   1. scripts/run.sh on the offscreen platform: only the trainer's packages get installed, and the
#      trainer starts and is still running a few seconds later;
#   2. scripts/test.sh: the test packages get installed, everything builds, every test passes;
#   3. scripts/install-deps.sh --test once more: nothing left to install.
# With --package it proves the Debian package instead: scripts/package.sh builds it in one fresh system
# (every check in it must pass), and a second fresh system installs it with apt-get, runs
# piltrane-render --version, piltrane --version and --help, renders a short text, starts the trainer by its
# menu entry's Exec line (offscreen) and purges the package again, which must leave nothing under /usr.
# Not a test and not run by CI: it needs root, debootstrap, the network and a good half hour a release.
#
#   scripts/prove-fresh-install.sh [--user] [--pipewire] [--package] [--keep] <release>...   e.g. bookworm trixie
#     --user      run the commands as an ordinary user with sudo instead of as root
#     --pipewire  make the system a PipeWire one first (pipewire-pulse), and check it stays one
#     --package   prove the Debian package (DEB_BUILD_OPTIONS passes through to its build)
#     --keep      leave the chroots in place afterwards (for a look inside)
# The chroots live under $PILTRANE_CHROOT_DIR (default /var/tmp/piltrane-chroots), each with its log.
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
base=${PILTRANE_CHROOT_DIR:-/var/tmp/piltrane-chroots}
mirror=${PILTRANE_MIRROR:-http://deb.debian.org/debian}
as_user=0
pipewire=0
package=0
keep=0
releases=()
for arg in "$@"; do
    case "$arg" in
    --user) as_user=1 ;;
    --pipewire) pipewire=1 ;;
    --package) package=1 ;;
    --keep) keep=1 ;;
    -*)
        sed -n '2,/^set -euo/p' "$0" | sed '$d' >&2
        exit 2
        ;;
    *) releases+=("$arg") ;;
    esac
done
if [ ${#releases[@]} -eq 0 ]; then
    echo "usage: $0 [--user] [--pipewire] [--package] [--keep] <release>..." >&2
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

as_root_in_chroot() {
    chroot "$root" env -i PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8 TERM=dumb \
        HOME=/root USER=root DEBIAN_FRONTEND=noninteractive bash -c "$1"
}

installed_in_chroot() {
    chroot "$root" dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"
}

# A minimal fresh system of a release in $base/<name>, mounted and ready; sets root and log.
make_chroot() {
    local name=$1 release=$2
    root="$base/$name"
    log="$base/$name.log"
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

    if [ "$as_user" -eq 1 ]; then
        chroot "$root" useradd -m -s /bin/bash learner
        echo "learner ALL=(ALL) NOPASSWD: ALL" >"$root/etc/sudoers.d/learner"
        chmod 440 "$root/etc/sudoers.d/learner"
    fi
}

# Leaves the chroot, and removes it unless --keep.
drop_chroot() {
    leave_chroot
    [ "$keep" -eq 1 ] || rm -rf --one-file-system "$root"
    root=""
}

prove() {
    local release=$1
    local name=$release
    [ "$as_user" -eq 1 ] && name+="-user"
    [ "$pipewire" -eq 1 ] && name+="-pipewire"
    local log verdict=() home=/root p
    [ "$as_user" -eq 1 ] && home=/home/learner
    make_chroot "$name" "$release"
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
        libpulse-dev g++ pulseaudio pipewire-pulse wireplumber multimon-ng 2>/dev/null | sed -n 's/^ii *//p' |
        paste -sd, - | sed 's/,/, /g' || true)
    verdict+=("versions: $versions")

    drop_chroot
    {
        echo "== $name: summary"
        printf '   %s\n' "${verdict[@]}"
    } | tee -a "$log"
}

prove_package() {
    local release=$1
    local name=$release-package
    [ "$as_user" -eq 1 ] && name+="-user"
    [ "$pipewire" -eq 1 ] && name+="-pipewire"
    local log verdict=() home=/root out
    [ "$as_user" -eq 1 ] && home=/home/learner
    local dist="$base/$name-dist"
    rm -rf "$dist"
    mkdir -p "$dist"

    make_chroot "$name-build" "$release"
    local build_log=$log
    git clone -q "$repo" "$root$home/piltrane"
    echo "== $name: commit $(git -C "$root$home/piltrane" log -1 --format='%h %s')" | tee -a "$log"
    [ "$as_user" -eq 1 ] && chroot "$root" chown -R learner:learner "$home/piltrane"
    echo "== $name: scripts/package.sh (log: $log)"
    if in_chroot "cd $home/piltrane && DEB_BUILD_OPTIONS='${DEB_BUILD_OPTIONS:-}' scripts/package.sh" >>"$log" 2>&1; then
        verdict+=("package.sh: built, every check passed")
    else
        verdict+=("package.sh: FAILED (see $log)")
    fi
    # What the validators and lintian said, as the package script printed it.
    verdict+=("checks: $(sed -n '/^== desktop-file-validate/,$p' "$log" | grep -vE '^(== |All checks)' | paste -sd'|' - |
        sed 's/|/ | /g')")
    cp "$root$home"/piltrane/dist/piltrane_*.deb "$dist/" 2>/dev/null || true
    drop_chroot
    local deb
    deb=$(ls "$dist"/piltrane_*.deb 2>/dev/null | head -n 1 || true)
    if [ -z "$deb" ]; then
        {
            echo "== $name: summary"
            printf '   %s\n' "${verdict[@]}" "no package to install"
        } | tee -a "$build_log"
        return 1
    fi

    make_chroot "$name-install" "$release"
    cp "$deb" "$root/tmp/"
    local before="$base/$name.before" after="$base/$name.after"
    chroot "$root" dpkg-query -W -f='${Package}\n' | sort >"$before"
    echo "== $name: apt-get install ./$(basename "$deb")"
    if as_root_in_chroot "apt-get update -q && apt-get install -y -q ./tmp/$(basename "$deb")" >>"$log" 2>&1; then
        verdict+=("apt-get install ./$(basename "$deb"): installed")
    else
        verdict+=("apt-get install: FAILED (see $log)")
    fi
    chroot "$root" dpkg-query -W -f='${Package}\n' | sort >"$after"
    local pulled tools
    pulled=$(comm -13 "$before" "$after" | grep -vx piltrane || true)
    verdict+=("it pulled $(echo "$pulled" | grep -c . || true) packages")
    tools=$(echo "$pulled" | grep -E -- '-dev$|^(gcc|g\+\+|cpp|make|cmake|build-essential|dpkg-dev|debhelper)(-[0-9.]+)?$' |
        paste -sd' ' - || true)
    if [ -z "$tools" ]; then
        verdict+=("none of them a development package or build tool")
    else
        verdict+=("development packages or build tools among them: $tools")
    fi

    out=$(in_chroot "piltrane-render --version; piltrane --version" 2>&1 || true)
    verdict+=("--version: $(echo "$out" | paste -sd, - | sed 's/,/, /g')")
    out=$(in_chroot "piltrane --help | sed -n '/^Files:/,\$p'" 2>&1 || true)
    verdict+=("piltrane --help: $(echo "$out" | sed 's/^ *//' | paste -sd'|' - | sed 's/|/ | /g')")
    out=$(in_chroot "cd /tmp && piltrane-render --wpm 20 -o cq.wav 'CQ CQ DE DL1ABC' && stat -c '%n %s bytes' cq.wav" 2>&1 ||
        true)
    verdict+=("render: $(echo "$out" | paste -sd' ' -)")

    # The menu entry's command, as a launcher runs it.
    local exec_line
    exec_line=$(sed -n 's/^Exec=//p' "$root"/usr/share/applications/*.desktop | head -n 1)
    if in_chroot "export QT_QPA_PLATFORM=offscreen
        $exec_line & pid=\$!
        sleep 5
        kill -0 \$pid 2>/dev/null || { wait \$pid; echo \"the trainer ended with status \$? within 5 s\"; exit 1; }
        echo 'the trainer is running after 5 s'
        kill \$pid; wait \$pid || true" >>"$log" 2>&1; then
        verdict+=("menu entry (Exec=$exec_line): the trainer started and ran for 5 s")
    else
        verdict+=("menu entry (Exec=$exec_line): FAILED (see $log)")
    fi

    echo "== $name: apt-get purge piltrane"
    as_root_in_chroot "apt-get purge -y -q piltrane" >>"$log" 2>&1 || verdict+=("apt-get purge: FAILED")
    local left
    left=$(chroot "$root" find /usr -iname '*piltrane*' | paste -sd' ' - || true)
    if [ -z "$left" ]; then
        verdict+=("after apt-get purge piltrane: nothing named piltrane under /usr")
    else
        verdict+=("after apt-get purge piltrane, still under /usr: $left")
    fi
    local versions
    versions=$(chroot "$root" dpkg-query -W -f='${db:Status-Abbrev}${Package} ${Version}\n' libqt6core6 \
        libqt6core6t64 libpulse0 2>/dev/null | sed -n 's/^ii *//p' | paste -sd, - | sed 's/,/, /g' || true)
    verdict+=("versions: $versions")
    drop_chroot
    {
        echo "== $name: summary"
        printf '   %s\n' "${verdict[@]}"
    } | tee -a "$log"
}

# A failing step of the set-up ends the script (set -e); failures of the commands under proof are reported.
for release in "${releases[@]}"; do
    if [ "$package" -eq 1 ]; then
        prove_package "$release"
    else
        prove "$release"
    fi
done
