#!/usr/bin/env bash
# The bot headless for a fixed stretch of game time, natively (build/bin/sinkhole) and as the
# web build under node (build-web/bin/sinkhole.js): game seconds per wall second of each, and
# the web's share of the native speed. Builds neither; run scripts/web/build.sh and the desktop
# build first.
#   scripts/web/bench.sh [GAME_SECONDS]   (default 300)
set -euo pipefail
cd "$(dirname "$0")/../.."
seconds=${1:-300}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Wall seconds of one run of the command after the first argument.
wall() {
  local start end
  start=$(date +%s.%N)
  "$@" >/dev/null 2>&1
  end=$(date +%s.%N)
  awk -v a="$start" -v b="$end" 'BEGIN { print b - a }'
}

native=$(wall build/bin/sinkhole --headless --bot --seconds "$seconds" --data-dir "$work/native")
web=$(cd build-web/bin && wall node --no-experimental-fetch sinkhole.js --headless --bot \
  --seconds "$seconds")
awk -v s="$seconds" -v n="$native" -v w="$web" 'BEGIN {
  printf "native  %6.1f game s per wall s (%d game s in %.2f s)\n", s / n, s, n
  printf "node    %6.1f game s per wall s (%d game s in %.2f s)\n", s / w, s, w
  printf "web / native: %.2f\n", n / w
}'
