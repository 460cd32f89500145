#!/usr/bin/env bash
# A landscape window shows the portrait picture between bars that carry on the scene: the sky
# at their top and middle, a shade of the first band's teal ground at their foot, no black;
# and --screenshot saves the whole window as a person sees it.
#
#   xvfb-letterbox.sh ROLLWAY PIXEL_CHECK WORK_DIR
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

printf '%s\n' "20 key Space" >"$work/script.txt"
LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=dummy timeout 120 xvfb-run -a -s "-screen 0 1280x720x24" \
  "$rollway" --size 1280x720 --frames 90 --fixed-dt 1/60 --seed 3 --data-dir "$work/data" \
  --script "$work/script.txt" --screenshot "$work/window.png" \
  >"$work/out" 2>"$work/err" || { echo "FAIL the run"; cat "$work/err"; exit 1; }

size() { od -An -tu1 -j16 -N8 "$1" | awk '{ print $3 * 256 + $4 "x" $7 * 256 + $8 }'; }
dimensions=$(size "$work/window.png")
check "the shot is the whole window ($dimensions)" '[ "$dimensions" = "1280x720" ]'
check "the bars are sky above and ground at the foot, on both sides" \
  '"$pixel_check" "$work/window.png" left-top 100 10 155 197 246 left-middle 100 360 186 216 251 \
     left-foot 100 715 35 92 108 right-top 1180 10 155 197 246 right-foot 1180 715 35 92 108'
exit $((failures > 0))
