#!/usr/bin/env bash
# Configures and builds one flavour of the project.
#   scripts/build.sh [DIR] [SANITIZE] [BUILD_TYPE] [CMAKE OPTION...]
#   SANITIZE: none (default), address or thread; BUILD_TYPE: RelWithDebInfo (default) or Check.
#   Warnings are errors here (DEADLANE_WERROR); further -D options go to CMake as they are.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
dir=${1:-$root/build}
sanitize=${2:-none}
type=${3:-RelWithDebInfo}
jobs=${DEADLANE_JOBS:-$(nproc)}
bench=ON
[[ $sanitize != none ]] && bench=OFF
shift $(($# < 3 ? $# : 3))
cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE="$type" -DDEADLANE_SANITIZE="$sanitize" \
  -DDEADLANE_BENCH=$bench -DDEADLANE_WERROR=ON "$@" >/dev/null
cmake --build "$dir" -j "$jobs"
