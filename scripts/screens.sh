#!/usr/bin/env bash
# Pictures of the game's screens without a display, one headless run each, as a person would
# reach them (presses on named elements, keys, the autoplay pilot):
#   scripts/screens.sh [OUT_DIR] [GAME]
# OUT_DIR defaults to ./screens, GAME to build/app/deadlane. Runs offline (no publisher server);
# each picture is 1280x720.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
out=${1:-screens}
game=${2:-$root/build/app/deadlane}
mkdir -p "$out"
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
offline=(--probe-url http://127.0.0.1:9/ --base-data-url http://127.0.0.1:9/c --time-url http://127.0.0.1:9/t)

shot() {  # NAME SECONDS [GAME OPTIONS...]
  local name=$1 seconds=$2
  shift 2
  rm -rf "$data/run"
  "$game" --headless --fast --data-dir "$data/run" "${offline[@]}" --seconds "$seconds" \
    --screenshot "$out/$name.png" "$@" >"$out/$name.log" 2>&1 || { echo "screens: $name failed, see $out/$name.log"; return 1; }
  echo "screens: $out/$name.png"
}

shot menu 1
shot language-page 1.5 --inject "0.5 click-on LanguageButton"
shot language-chosen 2 --inject "0.5 click-on LanguageButton; 1 click-on Language_1"
shot language-list 1.5 --inject "0.5 click-on LanguageDropdown"
shot exit-page 1.5 --inject "0.5 click-on ExitButton"
shot exit-dialog 1.5 --press-back-at 0.5
shot toast 1.6 --share-at 1
shot road 12 --autoplay
shot road-later 40 --autoplay --seed 3
