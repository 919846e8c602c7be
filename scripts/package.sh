#!/usr/bin/env bash
# Builds the Debian package of Piltrane with Debian's own tools and checks it:
#   1. installs what is missing for that: debhelper, dpkg-dev, lintian, the validators of the menu entry and
#      the AppStream data, and the build dependencies in debian/control (through apt-get, with sudo when
#      not root; never removes a package);
#   2. builds the binary package with dpkg-buildpackage -b -us -uc from a copy of the work tree in build-deb/
#      (the tree itself stays clean) and puts the .deb files, .buildinfo and .changes into dist/;
#   3. validates the packaged .desktop file (desktop-file-validate), AppStream file (appstreamcli validate
#      and validate-tree, --no-net) and manual pages (man --warnings), and runs lintian on the package. Any
#      error or warning in any of them fails the script (the one exception, where there is no homepage to
#      name, is explained below).
# Install the result with: sudo apt-get install ./dist/piltrane_*.deb
# DEB_BUILD_OPTIONS passes through (default: parallel=<number of cores>).
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$(pwd)

sudo=()
if [ "$(id -u)" -ne 0 ]; then
    command -v sudo >/dev/null || {
        echo "Installing packages needs root or sudo" >&2
        exit 1
    }
    sudo=(sudo)
fi
apt_get() {
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -y -q --no-install-recommends --no-remove "$@"
}
installed() {
    dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"
}

tools=(build-essential dpkg-dev debhelper fakeroot lintian desktop-file-utils appstream man-db)
missing=()
for p in "${tools[@]}"; do
    installed "$p" || missing+=("$p")
done
updated=0
if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    apt_get update
    updated=1
    apt_get install "${missing[@]}"
fi
if ! dpkg-checkbuilddeps 2>/dev/null; then
    echo "Installing the build dependencies of debian/control"
    [ "$updated" -eq 1 ] || apt_get update
    apt_get build-dep ./
fi

# One version: CMake's. The Debian changelog must name the same.
version=$(sed -n 's/^project(Piltrane VERSION \([^ )]*\).*/\1/p' CMakeLists.txt)
debian_version=$(dpkg-parsechangelog -S Version)
if [ "$version" != "$debian_version" ]; then
    echo "debian/changelog names version $debian_version, CMakeLists.txt $version: add a changelog entry" >&2
    exit 1
fi

# Built in build-deb/ (a fixed place, so that a compiler cache can serve the next build), from a fresh copy.
work="$repo/build-deb"
rm -rf "$work"
source_dir="$work/piltrane-$version"
mkdir -p "$source_dir"
# The committed and uncommitted sources, not build folders, earlier packages or Git's own files.
tar -C "$repo" --exclude=./.git --exclude=./build --exclude='./build-*' --exclude=./dist --exclude='./obj-*' \
    -cf - . | tar -C "$source_dir" -xf -

export DEB_BUILD_OPTIONS=${DEB_BUILD_OPTIONS:-parallel=$(nproc)}
echo "Building the package (DEB_BUILD_OPTIONS=$DEB_BUILD_OPTIONS)"
(cd "$source_dir" && dpkg-buildpackage -b -us -uc)

mkdir -p dist
rm -f dist/piltrane*_"$version"_*
mv "$work"/piltrane*_"$version"_* dist/
deb=$(ls dist/piltrane_"$version"_*.deb)
echo "Built $deb"

failed=0
unpacked="$work/unpacked"
dpkg-deb -x "$deb" "$unpacked"

echo "== desktop-file-validate"
for f in "$unpacked"/usr/share/applications/*.desktop; do
    out=$(desktop-file-validate "$f" 2>&1) || failed=1
    [ -z "$out" ] || echo "$out"
    # Hints are suggestions; errors and warnings are not.
    echo "$out" | grep -qE ': (error|warning):' && failed=1
done

echo "== appstreamcli validate --no-net"
# AppStream 1.0 (Debian 13) warns when no homepage is named. Piltrane has no web page, and a made-up one
# would send the software centres' users nowhere, so that one check counts as information there. Older
# validators have no such check and refuse to override it.
overrides=()
if [ "$(printf '1.0\n%s\n' "$(appstreamcli --version | sed -n 's/^AppStream version: //p')" | sort -V | head -n1)" = 1.0 ]; then
    overrides+=(--override=url-homepage-missing=info)
fi
for f in "$unpacked"/usr/share/metainfo/*.metainfo.xml; do
    appstreamcli validate --no-net "${overrides[@]}" "$f" || failed=1
done
# The installed tree as a whole: the AppStream file with its menu entry and icons.
echo "== appstreamcli validate-tree --no-net"
appstreamcli validate-tree --no-net "${overrides[@]}" "$unpacked" || failed=1

echo "== man --warnings"
for f in "$unpacked"/usr/share/man/man1/*.1.gz "$unpacked"/usr/share/man/*/man1/*.1.gz; do
    out=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$f" 2>&1 >/dev/null)
    if [ -n "$out" ]; then
        echo "${f#"$unpacked"/}: $out"
        failed=1
    else
        echo "${f#"$unpacked"/}: no warnings"
    fi
done

echo "== lintian"
# Lintian of Debian 13 runs appstreamcli validate-tree without the override above and reports its homepage
# warning as appstream-metadata-validation-failed. That tag is suppressed where lintian has it: every other
# AppStream problem already failed the two validations above.
suppress=()
if lintian-explain-tags appstream-metadata-validation-failed >/dev/null 2>&1; then
    suppress+=(--suppress-tags appstream-metadata-validation-failed)
fi
lintian --display-info --fail-on error,warning "${suppress[@]}" "$deb" || failed=1

if [ "$failed" -ne 0 ]; then
    echo "The package was built, but a check above failed" >&2
    exit 1
fi
echo "All checks passed: $deb"
