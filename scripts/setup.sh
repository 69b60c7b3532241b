#!/usr/bin/env bash
# Installs every Debian package that building, testing and running Deadlane needs.
# Idempotent: runs apt-get only when something is missing. Needs root (or sudo).
set -euo pipefail
packages=(
  build-essential cmake ninja-build pkg-config git curl ca-certificates
  libcurl4-openssl-dev nlohmann-json3-dev libcpp-httplib-dev libboost-dev libcli11-dev libspdlog-dev
  libgtest-dev libgmock-dev libbenchmark-dev libtweeny-dev
  libbullet-dev
  clang libclang-rt-14-dev clang-format-19
  mono-mcs mono-runtime
  libsdl2-dev libsdl2-ttf-dev libx11-dev fonts-dejavu-core fonts-dejavu-extra libstb-dev xvfb
  libepoxy-dev libgl1-mesa-dri libglx-mesa0 libegl1
  libopenh264-dev
  util-linux time jq
  python3
)
missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
if ((${#missing[@]} == 0)); then
  echo "setup: all packages present"
  exit 0
fi
sudo=""
if [[ $(id -u) -ne 0 ]]; then sudo="sudo"; fi
echo "setup: installing ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
