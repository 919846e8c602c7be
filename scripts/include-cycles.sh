#!/usr/bin/env bash
# Finds include circles in the program's sources (src/ and tools/), at two levels:
#   files:   a header and its .cpp count as one unit (SoundFile.h + SoundFile.cpp); a circle is a unit that
#            includes, through other units, a unit that includes it back;
#   folders: the same between folders (src/core/session includes src/core/copycheck, which must not include
#            src/core/session back).
# Prints each circle found (by coreutils' tsort) and exits 1; prints "no include circles" and exits 0 otherwise.
# Usage: scripts/include-cycles.sh [source root, default: the repository]
set -uo pipefail

root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
cd "$root"

# "from to" pairs of units: an include "a/b/C.h" names src/a/b/C (or tools/... for the tools' own files).
edges_of_units() {
    grep -rHE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' --include='*.h' --include='*.cpp' src tools |
        sed -E 's/^([^:]+):[^"]*"([^"]+)".*$/\1 \2/' |
        while read -r file included; do
            from=${file%.*}
            if [[ -f src/$included ]]; then
                to=src/${included%.*}
            elif [[ -f $(dirname "$file")/$included ]]; then
                to=$(dirname "$file")/${included%.*}
            else
                continue # generated (ui_*.h) or outside the sources
            fi
            if [[ $from != "$to" ]]; then echo "$from $to"; fi
        done | sort -u
}

units=$(edges_of_units)
folders=$(echo "$units" | while read -r from to; do
    a=$(dirname "$from")
    b=$(dirname "$to")
    if [[ $a != "$b" ]]; then echo "$a $b"; fi
done | sort -u)

status=0
for level in units folders; do
    name=$([[ $level == units ]] && echo files || echo folders)
    if ! loops=$(echo "${!level}" | tsort 2>&1 >/dev/null) || [[ -n $loops ]]; then
        echo "include circles between $name:"
        echo "$loops" | sed -e 's/^tsort: -: input contains a loop:$/  circle:/' -e 's/^tsort: /    /'
        status=1
    fi
done
[[ $status == 0 ]] && echo "no include circles (files: $(echo "$units" | wc -l) includes, folders: $(echo "$folders" | wc -l) dependencies)"
exit $status
