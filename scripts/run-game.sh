#!/usr/bin/env bash
# Installs what is needed, builds Deadlane, starts the local publisher server on loopback
# and runs the game against it. Extra arguments go to the game (for example --headless).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
bash scripts/setup.sh
bash scripts/build.sh build none
port=${DEADLANE_PUBLISHER_PORT:-8765}
./build/tools/deadlane-publisher --port "$port" --root "$root/assets/publisher" &
publisher=$!
trap 'kill $publisher 2>/dev/null || true' EXIT
for _ in $(seq 50); do
  curl -sf "http://127.0.0.1:$port/time.php" >/dev/null 2>&1 && break
  sleep 0.1
done
base="http://127.0.0.1:$port"
./build/app/deadlane --data-dir "${DEADLANE_DATA_DIR:-$HOME/.local/share/deadlane}" \
  --base-data-url "$base/config/deadlane.json" --time-url "$base/time.php" \
  --probe-url "$base/" "$@"
