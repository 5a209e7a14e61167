#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the demo need; only what is missing.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config ccache git curl
  liblua5.4-dev lua-cjson-dev
  libcurl4-openssl-dev libssl-dev
  nlohmann-json3-dev libsimdjson-dev libasio-dev libcpp-httplib-dev
  libzip-dev zlib1g-dev libpng-dev libturbojpeg0-dev libzstd-dev zstd
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev
  protobuf-compiler libprotobuf-dev
  libbox2d-dev libfreetype-dev fonts-noto-cjk fonts-dejavu-core
  libvorbis-dev libmpg123-dev libmp3lame-dev
  nginx wrk
  libsdl2-dev libx11-dev libxext-dev xvfb xdotool x11-apps libxtst-dev
  perl util-linux mount
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
echo "installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
