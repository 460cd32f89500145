#!/usr/bin/env bash
# Plays the real desktop game in a virtual X screen with Mesa's software renderer: a tap on
# the play button starts the run, Space jumps, a mouse swipe steps left, keys step right twice
# and Escape pauses. Then the screenshot must show a drawn frame and the report a paused run with a
# ball that rolled, stepped and jumped.
#
#   xvfb-play.sh ROLLWAY FRAME_CHECK WORK_DIR
set -euo pipefail
rollway=$1
frame_check=$2
work=$3
rm -rf "$work"
mkdir -p "$work/data"

cat >"$work/play.txt" <<'SCRIPT'
# tap the play button
20 down 540 480
24 up 540 480
# jump while the first platforms have no gaps
40 key Space
# swipe left with the mouse, on the left half of the screen
90 down 500 700
93 held 350 700
96 up 200 700
# back to the middle lane and on to the right one with the keys, then pause
130 key Right
160 key d
185 key Escape
SCRIPT

export LIBGL_ALWAYS_SOFTWARE=1
export SDL_AUDIODRIVER=dummy
xvfb-run -a -s "-screen 0 1080x1920x24" \
  "$rollway" --size 540x960 --frames 190 --fixed-dt 0.0166667 --seed 1 --data-dir "$work/data" \
  --script "$work/play.txt" --screenshot "$work/shot.png" --report "$work/report.json"
cat "$work/report.json"
"$frame_check" "$work/shot.png" "$work/report.json" 540 960 Pause
