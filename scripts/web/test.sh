#!/usr/bin/env bash
# Tests the web build in headless Chromium (installed here when missing): builds it first, then
# runs scripts/web/browser-test.mjs against build-web/bin. When the desktop build is configured
# in build/, its game draws the frames the web's are compared with; without one that check is
# skipped, and says so. Separate from scripts/test.sh, which never needs the web toolchain.
# Takes about three minutes (SwiftShader draws on the CPU).
set -euo pipefail
cd "$(dirname "$0")/../.."

if ! command -v chromium >/dev/null; then
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends chromium
fi
bash scripts/web/build.sh

desktop=()
if [ -f build/build.ninja ]; then
  ninja -C build -j"${SINKHOLE_WEB_JOBS:-2}" sinkhole >/dev/null
  desktop=(build/bin/sinkhole)
fi
node --experimental-websocket scripts/web/browser-test.mjs build-web/bin "${desktop[@]}"
