#!/usr/bin/env bash
# The stand-in ads on the desktop: a death, the revive button, then either the rewarded card's
# countdown runs out and the run goes on, or its close button is clicked early and the game is
# over. The ball of seed 3 dies at frame 218; the video, loaded by then, comes up at about 311.
#
#   xvfb-ads.sh ROLLWAY WORK_DIR
set -uo pipefail
rollway=$1
work=$2
rm -rf "$work"
mkdir -p "$work"
failures=0

# play NAME EXPECTED_STATES SCRIPT_LINES...
play() {
  local name=$1 expected=$2
  shift 2
  printf '%s\n' "$@" >"$work/$name.txt"
  LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=dummy timeout 120 xvfb-run -a -s "-screen 0 1080x1920x24" \
    "$rollway" --seed 3 --fixed-dt 0.0166667 --frames 700 --size 540x960 --script "$work/$name.txt" \
    --data-dir "$work/data-$name" --report "$work/$name.json" >"$work/$name.out" 2>"$work/$name.err"
  local states
  states=$(grep -o '"stateChanges": \[.*\]' "$work/$name.json" | grep -o '"state": "[A-Za-z]*"' |
    sed 's/"state": //; s/"//g' | tr '\n' ' ')
  if [ "$states" != "$expected" ]; then
    echo "FAIL $name: states $states, wanted $expected"; cat "$work/$name.err"; failures=$((failures + 1)); return
  fi
  echo "ok   $name"
}

# The countdown's five seconds earn the revive: back to Playing, the ball protected.
play watched "Prepare Playing Revive Playing " "2 press playBtn" "300 press ReviveButton"
# The close button (top right of the card, canvas 935,1635) before the end: game over.
play closed "Prepare Playing Revive GameOver " "2 press playBtn" "300 press ReviveButton" \
  "360 down 935 1635" "361 up 935 1635"
# Clicks on the card away from its close button reach nothing, the pause button under it included.
play blocked "Prepare Playing Revive Playing " "2 press playBtn" "300 press ReviveButton" \
  "360 down 540 300" "361 up 540 300" "400 down 964 1810" "401 up 964 1810"
# Nor does a scripted press of the pause button under the card; it is reported and skipped.
play pressed "Prepare Playing Revive Playing " "2 press playBtn" "300 press ReviveButton" "400 press pauseBtn"
if ! grep -q 'frame 400: pauseBtn is under an ad' "$work/pressed.err"; then
  echo "FAIL pressed: the press under the card is not reported"; cat "$work/pressed.err"; failures=$((failures + 1))
fi
exit $((failures > 0))
