#!/usr/bin/env bash
# Pictures of the game's screens without a display, one headless run each, as a person would
# reach them (presses on named elements, keys, the autoplay pilot):
#   [RENDERER=software|gl] scripts/screens.sh [OUT_DIR] [GAME] [SIZE]
# OUT_DIR defaults to ./screens, GAME to build/app/deadlane, SIZE (WxH) to 1280x720. SHOTS, an
# extended regular expression, takes only the pictures whose names it matches; LANGUAGES (default
# "English French German Spanish") the languages the per-language pictures are taken in. RENDERER=gl
# takes every picture from the GPU renderer instead, in a window on a virtual display of its
# own (Xvfb, with Mesa's software OpenGL where there is no GPU). The first
# screens run offline; the house ads, banners and the exit web view need creatives and a
# configuration document, so a local publisher server is started for them (two: the shipped
# documents, and a copy that turns banners and the exit web view on).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
out=${1:-screens}
game=${2:-$root/build/app/deadlane}
size=${3:-1280x720}
publisher_bin=$(dirname "$(dirname "$game")")/tools/deadlane-publisher
mkdir -p "$out"
data=$(mktemp -d)
publishers=()
cleanup() {
  for p in "${publishers[@]}"; do kill "$p" 2>/dev/null || true; done
  rm -rf "$data"
}
trap cleanup EXIT
renderer=${RENDERER:-software}
mode=(--headless)
case $renderer in
  software) ;;
  gl)
    command -v Xvfb >/dev/null || { echo "screens: RENDERER=gl needs Xvfb (scripts/setup.sh installs it)" >&2; exit 1; }
    Xvfb -displayfd 3 -screen 0 3840x2160x24 -nolisten tcp 3>"$data/display" >/dev/null 2>&1 &
    publishers+=($!)
    for _ in $(seq 100); do [[ -s $data/display ]] && break; sleep 0.1; done
    [[ -s $data/display ]] || { echo "screens: Xvfb did not start" >&2; exit 1; }
    export DISPLAY=":$(head -1 "$data/display")"
    unset WAYLAND_DISPLAY SDL_VIDEODRIVER
    mode=(--renderer gl)
    ;;
  *) echo "screens: RENDERER is software or gl, not $renderer" >&2; exit 2 ;;
esac
offline=(--probe-url http://127.0.0.1:9/ --base-data-url http://127.0.0.1:9/c --time-url http://127.0.0.1:9/t)
failed=0
seed=""  # a data folder each run starts from (empty: a fresh one)

# A new player without a subscription is offered VIP on the first menu of a run; a person who
# wants to see the menu behind it closes the offer first. Shots of the menu (not of another
# scene, nor the pilot's, which closes it itself) close it at this input step.
close_offer="0.3 click-on SubscriptionClose"

# The menu-ad page of an online start closes itself after 3 s only in a headless run (nobody is
# there to close it); in a window it waits for the player, as on a phone. Window shots close it
# then as a person would (every shot but the pilot's, which closes it itself).
close_menu_ad=""

shot() {  # NAME SECONDS [GAME OPTIONS...]
  local name=$1 seconds=$2
  shift 2
  # menu-online is the start the later online shots copy their data folder from.
  [[ -z ${SHOTS:-} || $name =~ $SHOTS || $name == menu-online ]] || return 0
  local args=("$@") arg i injected=0 menu=1 pilot=0 steps=""
  for arg in "${args[@]}"; do
    [[ $arg == --scene || $arg == --autoplay || $arg == --login ]] && menu=0
    [[ $arg == --autoplay ]] && pilot=1
  done
  ((pilot)) || [[ -z $close_menu_ad ]] || steps=$close_menu_ad
  if ((menu)) && [[ -n $close_offer ]]; then
    steps=${steps:+$steps; }$close_offer
  fi
  if [[ -n $steps ]]; then
    for i in "${!args[@]}"; do
      if [[ ${args[$i]} == --inject ]]; then
        args[$((i + 1))]="$steps; ${args[$((i + 1))]}"
        injected=1
      fi
    done
    ((injected)) || args+=(--inject "$steps")
  fi
  set -- "${args[@]}"
  rm -rf "$data/run" "$data/cloud"
  [[ -n $seed ]] && cp -r "$seed" "$data/run"
  if "$game" "${mode[@]}" --fast --window "$size" --data-dir "$data/run" --cloud-dir "$data/cloud" "${offline[@]}" \
    --seconds "$seconds" --screenshot "$out/$name.png" "$@" >"$out/$name.log" 2>&1 && [[ -s "$out/$name.png" ]]; then
    echo "screens: $out/$name.png"
  else
    echo "screens: $name failed, see $out/$name.log"
    failed=1
  fi
}

# Starts a publisher server on ROOT and points the next shots at it; prints nothing.
serve() {  # ROOT
  local log="$data/publisher-${#publishers[@]}.log" port=""
  "$publisher_bin" --port 0 --root "$1" >"$log" 2>&1 &
  publishers+=($!)
  for _ in $(seq 100); do
    port=$(grep -o '127\.0\.0\.1:[0-9]*' "$log" | head -1 | cut -d: -f2 || true)
    [[ -n $port ]] && curl -sf "http://127.0.0.1:$port/time.php" >/dev/null 2>&1 && break
    sleep 0.1
  done
  if [[ -z $port ]]; then
    echo "screens: the publisher server did not start, see $log" >&2
    exit 1
  fi
  local base="http://127.0.0.1:$port"
  offline=(--probe-url "$base/" --base-data-url "$base/config/deadlane.json" --time-url "$base/time.php")
}

# ---- offline: the menu, its pages, the native plug-in's screens, the road and the level pages
shot menu 1
shot language-page 1.5 --inject "0.5 click-on LanguageButton"
shot language-chosen 2 --inject "0.5 click-on LanguageButton; 1 click-on Language_1"
shot language-list 1.5 --inject "0.5 click-on LanguageDropdown"
# The menu, the options page (each tab) and the pause page's options in every language, at a
# landscape, a 4:3 and a portrait window.
for language in ${LANGUAGES:-English French German Spanish}; do
  for shape in 1280x720 800x600 540x960; do
    tag="${language,,}-$shape"
    shot "menu-$tag" 1 --language "$language" --window "$shape"
    for tab in Sound Display Keyboard Gamepad Language; do
      shot "options-${tab,,}-$tag" 1.5 --language "$language" --window "$shape" \
        --inject "0.5 click-on OptionsButton; 1 click-on Options${tab}Tab"
    done
    shot "pause-$tag" 6 --autoplay --language "$language" --window "$shape" --inject "5 key P"
    shot "pause-options-$tag" 6.5 --autoplay --language "$language" --window "$shape" \
      --inject "5 key P; 5.5 click-on PauseOptionsButton"
  done
done
shot exit-page 1.5 --inject "0.5 click-on ExitButton"
shot exit-dialog 1.5 --press-back-at 0.5
shot toast 1.6 --share-at 1
shot promo-dialog 2 --scene MenuScene --inject "0.6 click-on SamplePromoCode; 1 type DEADLANE100"
shot spinner 1.5 --scene MenuScene --inject "0.6 click-on SampleLoading"
shot get-ready 2 --autoplay
shot road 12 --autoplay
shot road-finish 32 --autoplay
shot road-later 40 --autoplay --seed 3
shot pause-page 6 --autoplay --inject "5 key P"
# The focus the keys and a pad move: a pad's Start pauses, the d-pad walks down the page.
shot focus-pause-page 6 --autoplay --pilot steer --inject "0.3 pad a; 4 pad start; 4.5 pad dpdown; 5 pad dpdown"
shot focus-language-page 3 --inject "0.5 key Down; 1 key Down; 1.5 key Return; 2 key Tab; 2.3 key Tab"
shot level-complete 300 --autoplay --levels 1
shot level-failed 300 --autoplay --pilot crash --levels 1 --ad-fill-rate 0
shot store-subscription 2 --inject "0.6 click-on VIPButton"
shot login 1.5 --scene LoginScene
shot narrow-menu 1 --window 640x720
shot narrow-road 12 --autoplay --window 640x720
shot narrow-subscription 2 --window 640x720 --inject "0.6 click-on VIPButton"
shot narrow-login 1.5 --window 640x720 --scene LoginScene
# The toast up over the failed page (the pilot's own tries bring it up too), portrait windows,
# the sample game scene, and the game in German.
shot toast-failed 21.4 --autoplay --pilot crash --levels 2 --ad-fill-rate 0 --inject "20 click-on FailWatchVideoButton"
shot portrait-menu 1 --window 720x1280
shot portrait-road 12 --autoplay --window 800x1000
shot sample-game 4 --scene GameScene
shot german-menu 1 --language German
shot german-road 12 --autoplay --language German
shot german-pause-page 6 --autoplay --language German --inject "5 key P"
shot german-level-complete 300 --autoplay --levels 1 --language German
shot german-level-failed 300 --autoplay --pilot crash --levels 1 --ad-fill-rate 0 --language German
shot german-subscription 2 --language German --inject "0.6 click-on VIPButton"
shot german-login 1.5 --scene LoginScene --language German

# ---- with the shipped publisher documents. Start-up shows the menu-ad page for 3 s first, so
# presses come after it; the second start of a data folder has the more-games record and icon.
[[ -x $publisher_bin ]] || { echo "screens: no $publisher_bin; the house-ad pictures are left out"; exit "$failed"; }
serve "$root/assets/publisher"
close_offer="4 click-on SubscriptionClose"  # the menu follows the menu-ad page's 3 s
shot menu-ad-page 1.5
[[ $renderer == gl ]] && close_menu_ad="3 click-on MenuAdClose"
shot menu-online 8
cp -r "$data/run" "$data/warm"
seed="$data/warm"
shot gif-ad 6
# The more-games icon stays hidden on a menu where the VIP offer was shown, so the slider is
# pictured on a device whose store is unavailable (no offer opens).
cp -r "$data/warm" "$data/warm-nostore"
echo '{"failure":"PurchasingUnavailable"}' >"$data/warm-nostore/store.json"
seed="$data/warm-nostore"
shot slider 6 --inject "4.5 click-on SliderMenuAdIcon"
shot slider-dragged 7 --inject "4.5 click-on SliderMenuAdIcon; 5.2 drag 900 330 300 330"
seed="$data/warm"
shot store-confirm 5 --store-confirm dialog --inject "4.5 click-on NoAdsButton"
shot vip-active 7 --store-confirm dialog --inject "4.5 click-on VIPButton; 5 click-on StartNowButton; 5.5 click-on StoreConfirmBuy"
shot app-open-ad 6 --inject "4.5 minimize; 5 restore"
shot interstitial 12 --autoplay --inject "9 key P; 10 click-on PauseRetryButton"
shot rewarded-video 8 --scene MenuScene --inject "4.5 click-on SamplePlay; 6.5 click-on SampleReward"
shot facebook-login 4.9 --scene LoginScene --facebook-answer cancel \
  --inject "4.2 click-on PrivacyPolicyCheckbox; 4.4 click-on UserAgreementCheckbox; 4.6 click-on FacebookButton"
shot friends 7 --scene FriendsScene
shot friends-list 8 --scene FriendsScene --facebook-answer accept --inject "4.5 click-on FriendsLogin; 6 click-on FriendsLoad"
shot play-games-leaderboard 5.5 --scene MenuScene --inject "4.5 click-on SampleLeaderboard"
shot play-games-achievements 5.5 --scene MenuScene --inject "4.5 click-on SampleAchievements"
shot narrow-menu-online 6 --window 640x720
shot exit-page-online 6 --inject "4.5 click-on ExitButton"

# ---- banners and the exit web view: a copy of the documents that turns them on
cp -r "$root/assets/publisher" "$data/publisher-on"
sed -i -e 's/"isBannerAdAvailable":false/"isBannerAdAvailable":true/' \
  -e 's/"isMiniBannerAdAvailable":false/"isMiniBannerAdAvailable":true/' \
  -e 's/"exitPageAdType":0/"exitPageAdType":1/' "$data/publisher-on/config/deadlane.json"
serve "$data/publisher-on"
shot banner 6 --scene MenuScene
shot web-view 6 --press-back-at 5
exit "$failed"
