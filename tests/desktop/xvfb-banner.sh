#!/usr/bin/env bash
# The desktop's stand-in banner covers nothing of the game: while it is shown the letter-box
# keeps its strip free below the canvas, so the game-over panel's lowest buttons (Balls, Daily
# gift, Settings) stand whole above it, and the death shot the panel shows holds the canvas
# alone, 9:16 and without the banner. Seed 1 dies at about frame 174 with the banner up since
# about frame 90; the revive offer is turned down.
#
#   xvfb-banner.sh ROLLWAY PIXEL_CHECK WORK_DIR
set -uo pipefail
rollway=$1
pixel_check=$2
work=$3
rm -rf "$work"
mkdir -p "$work/data"
failures=0
check() {
  if eval "$2"; then echo "ok   $1"; else echo "FAIL $1"; failures=$((failures + 1)); fi
}

printf '%s\n' "20 down 540 480" "24 up 540 480" "250 press SkipButton" >"$work/script.txt"
LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=dummy timeout 120 xvfb-run -a -s "-screen 0 1080x1920x24" \
  "$rollway" --size 540x960 --frames 400 --fixed-dt 0.0166667 --seed 1 --data-dir "$work/data" \
  --script "$work/script.txt" --screenshot "$work/window.png" --report "$work/report.json" \
  >"$work/out" 2>"$work/err" || { echo "FAIL the run"; cat "$work/err"; exit 1; }

# The window: the banner's blue in the strip at the bottom, and the three buttons' own colours
# in their lowest rows just above it.
check "the banner has its strip and the buttons stand above it" \
  '"$pixel_check" "$work/window.png" banner 100 935 25 103 191 balls 60 815 31 115 189 \
     gift 220 815 255 214 0 settings 480 815 31 115 189'

# The death shot: PNG width and height from its header, then no banner blue along its bottom.
shot=$work/data/screenshot.png
size() { od -An -tu1 -j16 -N8 "$1" | awk '{ print $3 * 256 + $4 "x" $7 * 256 + $8 }'; }
dimensions=$(size "$shot")
check "the death shot is the canvas alone ($dimensions)" '[ "$dimensions" = "498x886" ]'
check "the death shot has no banner at its bottom" \
  '! "$pixel_check" "$shot" bottom-left 60 880 25 103 191 >/dev/null && ! "$pixel_check" "$shot" bottom-middle 249 880 25 103 191 >/dev/null'
exit $((failures > 0))
