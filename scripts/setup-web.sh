#!/usr/bin/env bash
# The browser build's setup (scripts/setup.sh --web): Debian's Emscripten and
# Chromium, the Debian source packages of the libraries the desktop build links
# (the same versions), unpacked under build/web-deps/src, and web/'s npm packages.
# Idempotent: what is there already is kept.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"

if [ "$(id -u)" -eq 0 ]; then
  as_root=()
elif command -v sudo >/dev/null 2>&1; then
  as_root=(sudo)
else
  as_root=(false)
fi

packages=(emscripten node-acorn chromium autoconf automake libtool make dpkg-dev python3 cmake ninja-build
  nlohmann-json3-dev libcli11-dev libglm-dev libstb-dev fonts-dejavu-core)
# Node and npm may come from elsewhere than Debian; Debian's are taken only where there are none.
command -v node >/dev/null 2>&1 || packages+=(nodejs)
command -v npm >/dev/null 2>&1 || packages+=(npm)
missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

# Source packages come from the same suites as the binary ones.
srclist=/etc/apt/sources.list.d/nightward-src.sources
need_update=0
if ! grep -rqs "deb-src" /etc/apt/sources.list /etc/apt/sources.list.d/; then
  if [ -f /etc/apt/sources.list.d/debian.sources ]; then
    sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources | "${as_root[@]}" tee "$srclist" >/dev/null
  else
    grep '^deb ' /etc/apt/sources.list | sed 's/^deb /deb-src /' | "${as_root[@]}" tee /etc/apt/sources.list.d/nightward-src.list >/dev/null
  fi
  need_update=1
fi

export DEBIAN_FRONTEND=noninteractive
if [ ${#missing[@]} -gt 0 ] || [ $need_update -eq 1 ]; then
  "${as_root[@]}" apt-get update -qq
fi
if [ ${#missing[@]} -gt 0 ]; then
  echo "setup --web: installing ${missing[*]}"
  "${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

src="$root/build/web-deps/src"
mkdir -p "$src"
for pkg in bullet recastnavigation libsodium; do
  if ! ls -d "$src/$pkg"-*/ >/dev/null 2>&1; then
    echo "setup --web: fetching the Debian source of $pkg"
    (cd "$src" && apt-get source -qq "$pkg")
  fi
done

if [ ! -d "$root/web/node_modules/playwright-core" ]; then
  (cd "$root/web" && npm install --no-audit --no-fund)
fi
echo "setup --web: ready"
