#!/usr/bin/env bash
# Installs every Debian package Nightward needs to build, run headless and test.
# Idempotent: packages already present are skipped. Works as root or through sudo.
# With --web it installs the browser build's tools instead (see docs/web.md):
# Emscripten, Chromium and the Debian sources of Bullet, Recast/Detour and
# libsodium, unpacked under build/web-deps/src, and web/'s npm packages.
set -euo pipefail

if [ "${1:-}" = "--web" ]; then
  exec "$(dirname "$0")/setup-web.sh"
fi

packages=(
  build-essential cmake ninja-build pkg-config git
  libsdl2-dev libepoxy-dev libgl-dev libegl-dev libgles-dev
  libgl1-mesa-dri libegl1 libegl-mesa0 xvfb xauth
  libglm-dev libstb-dev fonts-dejavu-core libimgui-dev
  libopenal-dev libopenal-data libasound2-dev libbullet-dev librecast-dev libsodium-dev
  nlohmann-json3-dev libcli11-dev
  libgtest-dev libgmock-dev libbenchmark-dev xdotool glslang-tools
  clang libclang-rt-14-dev
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "setup: all packages present"
  exit 0
fi

if [ "$(id -u)" -eq 0 ]; then
  as_root=()
elif command -v sudo >/dev/null 2>&1; then
  as_root=(sudo)
else
  echo "setup: need root or sudo to install: ${missing[*]}" >&2
  exit 1
fi

echo "setup: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -qq
"${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
