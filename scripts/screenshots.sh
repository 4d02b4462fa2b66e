#!/usr/bin/env bash
# Writes screenshots of every level at a few moments, and of one level at several window
# shapes, into docs/screenshots/levels/. Needs no display (SDL's offscreen driver).
#
#   bash scripts/screenshots.sh [BUILD_DIR]     (default: build)
#
# Moments, at 60 frames a second of game time: collecting early (2.5 s) and late (25 s) and
# attacking (33 s) with the full bot playing; the failed result (42.7 s) with nobody shooting,
# so it shows the same moment on every level (each enemy starts 10 units away); and the cleared
# result with the full bot, about 1.7 s after its kill (the badge waits for the enemy to break,
# and the later levels' hit stops add frames): a headless run of the level counts the hits, one
# per shooting interval after the input lock, plus the last shot's flight.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${1:-$ROOT/build}"
GAME="$BUILD/bin/sinkhole"
OUT="$ROOT/docs/screenshots/levels"
[[ -x "$GAME" ]] || { echo "screenshots.sh: no game at $GAME; build first" >&2; exit 1; }
mkdir -p "$OUT"

# Up to three pictures are made at once.
JOBS=3
shot() {  # file, level, frames, window, extra options...
    while (($(jobs -rp | wc -l) >= JOBS)); do
        wait -n
    done
    shoot "$@" &
}

shoot() {
    local file="$1" level="$2" frames="$3" window="$4"
    shift 4
    local data
    data="$(mktemp -d)"
    SDL_VIDEODRIVER=offscreen "$GAME" --level "$level" --window "$window" --data-dir "$data" \
        --log-level error --screenshot "$OUT/$file" --frames "$frames" "$@" >/dev/null
    rm -rf "$data"
}

cleared_frame() {  # level
    local data hits
    data="$(mktemp -d)"
    hits="$("$GAME" --headless --bot --level "$1" --levels 1 --data-dir "$data" |
        grep -c 'AddDamageToEnemy' || true)"
    rm -rf "$data"
    echo $(((312 + hits + 31) * 6))
}

count="$(grep -c '"Levels/' "$ROOT/assets/Settings/LevelList.json")"
for ((level = 1; level <= count; level++)); do
    name="$(printf 'level%02d' "$level")"
    shot "$name-1-collecting-early.png" "$level" 150 540x960 --bot
    shot "$name-2-collecting-late.png" "$level" 1500 540x960 --bot
    shot "$name-3-attacking.png" "$level" 1980 540x960 --bot
    shot "$name-4-result.png" "$level" 2560 540x960
    shot "$name-5-cleared.png" "$level" "$(cleared_frame "$level")" 540x960 --bot
done
for window in 300x900 400x900 540x960 900x1200 900x500; do
    shot "shape-$window.png" 2 400 "$window" --bot
done
wait
echo "screenshots.sh: wrote $(ls "$OUT" | wc -l) pictures to docs/screenshots/levels/"
