#!/usr/bin/env bash
# Buys and wears a character in the real desktop game in a virtual X screen: from the start
# screen the mouse clicks the Balls button, the Right key drags the carousel three characters
# along (to a red one with black dots), Enter unlocks it with coins put in the store
# beforehand, Enter again selects it and goes back, Space starts the run, and the last frame is
# compared by colour where the ball rolls. The same run without the coins cannot unlock it, and
# Escape goes back instead, so the ball keeps the first character's white (in the bought run
# the start screen takes no notice of that Escape). Every frame is drawn in software; the frame counts
# leave room for the scene change and each glide and no more.
#
#   xvfb-characters.sh ROLLWAY PIXEL_CHECK STORE_PUT WORK_DIR
set -euo pipefail
rollway=$1
pixel_check=$2
store_put=$3
work=$4
rm -rf "$work"
mkdir -p "$work"

# Virtual pixels of the 1080x1920 canvas, origin bottom-left: the Balls button sits low on the
# left of the start screen. The character scene loads half a second after its click.
cat >"$work/script.txt" <<'SCRIPT'
20 down 190 230
23 up 190 230
75 key Right
110 key Right
145 key Right
185 key Return
195 key Return
205 key Escape
225 key Space
SCRIPT

play() {
  local name=$1 coins=$2
  mkdir -p "$work/$name-data"
  "$store_put" "$work/$name-data" ZARVO_COINS "$coins"
  LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=dummy xvfb-run -a -s "-screen 0 1080x1920x24" \
    "$rollway" --size 540x960 --frames 255 --fixed-dt 0.0166667 --seed 1 --data-dir "$work/$name-data" \
    --script "$work/script.txt" --screenshot "$work/$name.png" --report "$work/$name.json"
}

failures=0
check_pixels() {
  local what=$1
  shift
  if "$pixel_check" "$@"; then echo "ok   $what"; else echo "FAIL $what"; failures=$((failures + 1)); fi
}

play bought 150
# Two points on the ball's red between its dots, and the same two on the white ball; the canvas
# stands above the banner's strip by then.
check_pixels "the ball wears the character bought and chosen in the carousel" "$work/bought.png" \
  ball-left 251 554 186 21 21 ball-middle 263 554 205 23 23
play short 100
check_pixels "without the coins the ball keeps the first character" "$work/short.png" \
  ball-left 251 554 210 210 210 ball-middle 263 554 225 225 225
exit $((failures > 0))
