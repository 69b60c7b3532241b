#!/usr/bin/env bash
# Installs what is needed, builds Deadlane and runs every test suite:
# the plain build, then AddressSanitizer+UndefinedBehaviorSanitizer, then ThreadSanitizer
# for the suites that use threads. Warnings are errors, and the save-file tests against the
# .NET formatter must run: without Mono the configure step fails rather than skip them.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
bash scripts/setup.sh
jobs=${DEADLANE_JOBS:-$(nproc)}
export CTEST_OUTPUT_ON_FAILURE=1

# The test builds live apart from build/, which the run command keeps optimised for play.
# Each test carries its own time-out (tests/CMakeLists.txt), which overrides --timeout; that
# one only covers an entry that has none.
echo "== includes within the libraries' declared links"
python3 scripts/check-includes.py

echo "== format"
bash scripts/check-format.sh

echo "== plain build"
bash scripts/build.sh build-test none Check -DDEADLANE_REQUIRE_PEER=ON
ctest --test-dir build-test -j "$jobs" --timeout 600

echo "== address and undefined-behaviour sanitizers"
bash scripts/build.sh build-asan address Check -DDEADLANE_REQUIRE_PEER=ON
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-asan -j "$jobs" --timeout 900

echo "== headless autoplay of three levels under the address sanitizer, leaks checked"
# The whole flow (start-up against the local publisher server, menu, levels, result pages) in
# the instrumented program; any sanitizer report fails the run, also one that does not change
# the exit code.
autoplay_dir=$(mktemp -d)
autoplay_log=$autoplay_dir/run.log
build-asan/tools/deadlane-publisher --port 0 --root assets/publisher >"$autoplay_dir/publisher.log" 2>&1 &
publisher=$!
base=""
for _ in $(seq 100); do
  base=$(grep -o 'http://[0-9.]*:[0-9]*' "$autoplay_dir/publisher.log" | head -n 1 || true)
  [[ -n $base ]] && break
  sleep 0.1
done
# Without the server the run still starts (offline) and plays.
[[ -n $base ]] || base="http://127.0.0.1:9"
status=0
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:halt_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  build-asan/app/deadlane --headless --autoplay --fast --levels 3 --data-dir "$autoplay_dir/data" \
  --base-data-url "$base/config/deadlane.json" --time-url "$base/time.php" --probe-url "$base/" \
  >"$autoplay_log" 2>&1 || status=$?
kill "$publisher" 2>/dev/null || true
wait "$publisher" 2>/dev/null || true
if [[ $status -ne 0 ]] || grep -qE 'ERROR: (Address|Leak)Sanitizer|runtime error:' "$autoplay_log"; then
  cat "$autoplay_log"
  echo "headless autoplay under ASan failed (exit $status)" >&2
  exit 1
fi
tail -n 1 "$autoplay_log"
rm -rf "$autoplay_dir"

echo "== thread sanitizer (suites that use threads)"
cmake -S "$root" -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=Check -DDEADLANE_SANITIZE=thread \
  -DDEADLANE_BENCH=OFF -DDEADLANE_WERROR=ON -DDEADLANE_REQUIRE_PEER=ON >/dev/null
cmake --build build-tsan -j "$jobs" --target deadlane_threaded_tests
TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1:suppressions=$root/tests/tsan.supp \
  ctest --test-dir build-tsan -j "$jobs" -L threads --timeout 900
