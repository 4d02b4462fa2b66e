#!/usr/bin/env bash
# Builds the browser version: the toolchain from Debian, the libraries from Debian's source
# packages into a cache outside the tree (built once), then the game into build-web/bin
# (index.html, sinkhole.js, sinkhole.wasm, sinkhole.data, and sinkhole-single.html: all of it in
# one page).
#   scripts/web/build.sh            build
#   scripts/web/build.sh --serve    build, then serve it on this machine's network (port 8080)
# SINKHOLE_WEB_CACHE picks the cache folder (default ~/.cache/sinkhole-web).
set -euo pipefail
cd "$(dirname "$0")/../.."

serve=0
[ "${1:-}" = "--serve" ] && serve=1

source scripts/web/toolchain.sh
cache=${SINKHOLE_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/sinkhole-web}
bash scripts/web/deps.sh "$cache"

out=build-web
if [ ! -f "$out/build.ninja" ]; then
  # emcmake's own emulator passes node a flag node 20 refuses; its fetch breaks the loader.
  emcmake cmake -S . -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=MinSizeRel \
    -DSINKHOLE_WEB_PREFIX="$cache/prefix" \
    -DCMAKE_CROSSCOMPILING_EMULATOR="$(command -v node);--no-experimental-fetch" >/dev/null
fi
ninja -C "$out" -j"${SINKHOLE_WEB_JOBS:-2}" sinkhole
# Brotli at its best setting (what a server would keep precompressed) takes tens of seconds, so
# a file's compressed sizes are kept until the file changes.
sizes=$out/sizes.txt
touch "$sizes"
printf '%-13s %10s %10s %10s\n' file raw "gzip -9" brotli
for f in "$out"/bin/sinkhole.{wasm,js,data}; do
  name=$(basename "$f")
  stamp=$(stat -c %s.%Y "$f")
  line=$(grep "^$name $stamp " "$sizes" || true)
  if [ -z "$line" ]; then
    line="$name $stamp $(stat -c %s "$f") $(gzip -9c "$f" | wc -c) $(brotli -c "$f" | wc -c)"
    grep -v "^$name " "$sizes" >"$sizes.new" || true
    echo "$line" >>"$sizes.new"
    mv "$sizes.new" "$sizes"
  fi
  read -r _ _ raw gz br <<<"$line"
  printf '%-13s %10d %10d %10d\n' "$name" "$raw" "$gz" "$br"
done

single=$out/bin/sinkhole-single.html
if [ ! -f "$single" ] || [ -n "$(find "$out"/bin/sinkhole.{js,wasm,data} "$out/bin/index.html" \
  scripts/web/single-file.mjs -newer "$single")" ]; then
  node scripts/web/single-file.mjs "$out/bin"
else
  echo "sinkhole-single.html $(stat -c %s "$single") bytes"
fi

if [ "$serve" = 1 ]; then
  echo "Open http://<this machine's address>:8080/ on a phone on the same network"
  exec python3 -m http.server 8080 --bind 0.0.0.0 --directory "$out/bin"
fi
