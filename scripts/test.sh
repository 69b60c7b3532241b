#!/usr/bin/env bash
# Installs what is needed, builds Deadlane and runs every test suite:
# the plain build, then AddressSanitizer+UndefinedBehaviorSanitizer, then ThreadSanitizer
# for the suites that use threads.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
bash scripts/setup.sh
jobs=${DEADLANE_JOBS:-$(nproc)}
export CTEST_OUTPUT_ON_FAILURE=1

# The test builds live apart from build/, which the run command keeps optimised for play.
echo "== plain build"
bash scripts/build.sh build-test none Check
ctest --test-dir build-test -j "$jobs" --timeout 600

echo "== address and undefined-behaviour sanitizers"
bash scripts/build.sh build-asan address Check
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-asan -j "$jobs" --timeout 900

echo "== thread sanitizer (suites that use threads)"
cmake -S "$root" -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=Check -DDEADLANE_SANITIZE=thread \
  -DDEADLANE_BENCH=OFF >/dev/null
cmake --build build-tsan -j "$jobs" --target deadlane_threaded_tests
TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 \
  ctest --test-dir build-tsan -j "$jobs" -L threads --timeout 900
