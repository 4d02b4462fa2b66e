#!/usr/bin/env bash
# Installs the web toolchain from Debian (emscripten with its prebuilt system libraries, so it
# works offline) and the host tools the dependency build uses. Safe to run again.
# Source it to get the environment emscripten needs on this machine.
set -euo pipefail

web_packages=(emscripten dpkg-dev tcl libglm-dev nlohmann-json3-dev libstb-dev brotli)
missing=()
for p in "${web_packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -qq
  "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# emscripten's JS tools need Debian's node modules, which a node from elsewhere does not search.
export NODE_PATH=/usr/share/nodejs
