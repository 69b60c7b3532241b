#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs one for the given time.
#   scripts/fuzz.sh TARGET SECONDS [libFuzzer options...]     e.g. scripts/fuzz.sh gamedata 60
# The seed corpus fuzz/corpus/TARGET stays as it is; new inputs go to build-fuzz/corpus/TARGET
# and crashes to build-fuzz/artifacts/TARGET/.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
target=${1:?usage: scripts/fuzz.sh TARGET SECONDS [libFuzzer options...]}
seconds=${2:?usage: scripts/fuzz.sh TARGET SECONDS [libFuzzer options...]}
shift 2
dir=${DEADLANE_FUZZ_DIR:-$root/build-fuzz}
jobs=${DEADLANE_JOBS:-$(nproc)}
CC=clang CXX=clang++ cmake -S "$root" -B "$dir" -G Ninja -DDEADLANE_FUZZ=ON -DDEADLANE_BENCH=OFF \
  -DDEADLANE_SANITIZE=none -DDEADLANE_WERROR=ON >/dev/null
cmake --build "$dir" -j "$jobs" --target "fuzz_$target"
work=$dir/corpus/$target
artifacts=$dir/artifacts/$target
mkdir -p "$work" "$artifacts"
options=(-max_total_time="$seconds" -print_final_stats=1 -artifact_prefix="$artifacts/")
[[ -f $root/fuzz/$target.dict ]] && options+=(-dict="$root/fuzz/$target.dict")
seeds=()
[[ -d $root/fuzz/corpus/$target ]] && seeds+=("$root/fuzz/corpus/$target")
exec "$dir/fuzz/fuzz_$target" "${options[@]}" "$@" "$work" "${seeds[@]}"
