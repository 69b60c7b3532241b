#!/usr/bin/env bash
# Installs what is needed, builds Deadlane, starts the local publisher server on loopback
# and runs the game against it. With a display the game opens its window; without one it runs
# the headless autoplay demo and writes screenshots into the data folder. Extra arguments go
# to the game (for example --headless, or --window 1600x900).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
bash scripts/setup.sh
bash scripts/build.sh build none
# The publisher takes a free port unless DEADLANE_PUBLISHER_PORT names one, and its first line
# says which ("listening on http://127.0.0.1:PORT"); its request log follows on the terminal.
exec {publisher_out}< <(exec ./build/tools/deadlane-publisher --port "${DEADLANE_PUBLISHER_PORT:-0}" \
  --root "$root/assets/publisher")
publisher=$!
trap 'kill $publisher 2>/dev/null || true' EXIT
first=""
IFS= read -r -t 30 -u "$publisher_out" first || true
if [[ ! $first =~ ^listening\ on\ (http://[^[:space:]]+:[0-9]+)$ ]]; then
  echo "run-game: the publisher server did not start${first:+ ($first)}" >&2
  exit 1
fi
base=${BASH_REMATCH[1]}
echo "run-game: $first"
cat <&"$publisher_out" &
data=${DEADLANE_DATA_DIR:-$HOME/.local/share/deadlane}
game=(./build/app/deadlane --data-dir "$data" --base-data-url "$base/config/deadlane.json"
  --time-url "$base/time.php" --probe-url "$base/")

if [[ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]]; then
  echo "run-game: opening the window (arrows or A/D steer, S or Space brake, P pauses, Return presses a page's main button, Esc is the back key)"
  "${game[@]}" "$@"
  exit
fi

# No display: the pilot plays unattended and the run leaves pictures behind.
shots="$data/screenshots"
mkdir -p "$shots"
rm -f "$shots"/shot-*.png "$shots/last.png"
demo=(--headless --fast --seconds 60 --screenshot-every 6 "$shots" --screenshot "$shots/last.png")
if "${game[0]}" --help 2>/dev/null | grep -q -- '--autoplay'; then
  demo+=(--autoplay)
fi
echo "run-game: no display found; running the headless demo (60 s of game time unless --seconds says otherwise)"
"${game[@]}" "${demo[@]}" "$@"
echo "run-game: screenshots are in $shots:"
ls -1 "$shots"
