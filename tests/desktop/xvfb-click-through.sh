#!/usr/bin/env bash
# Clicks through the real desktop game in a virtual X screen, with the mouse alone: the start
# screen (its ball must show above PLAY), its play button, the pause button, the resume button
# and its countdown, a death (the ball runs straight into the track's obstacles), the revive offer (the desktop's stand-in
# video is ready by then) turned down, the game-over panel with the death shot, and
# the restart button, which starts the next run at once. Then the same with the keyboard alone. With seed 1 the straight run meets an
# obstacle a few seconds after the resume; the frame counts leave room for that and no more, as
# every frame is drawn in software.
#
#   xvfb-click-through.sh ROLLWAY PIXEL_CHECK WORK_DIR
set -euo pipefail
rollway=$1
pixel_check=$2
work=$3
rm -rf "$work"
mkdir -p "$work"

# Virtual pixels of the 1080x1920 canvas, origin bottom-left: the play button low in the
# middle, the restart button above where it stands, the pause button in the top-right corner
# and the resume button in the middle of the paused screen.
clicks() {
  echo "20 down 540 480"
  echo "24 up 540 480"
  echo "80 down 965 1805"
  echo "83 up 965 1805"
  echo "120 down 540 864"
  echo "123 up 540 864"
  # The revive panel's "No thanks", a second after the death at about frame 455.
  echo "530 down 540 538"
  echo "533 up 540 538"
}
restart_clicks() {
  # Until the run has ended, a tap there lands on the track and does nothing.
  for frame in $(seq 400 30 700); do
    echo "$frame down 540 691"
    echo "$((frame + 3)) up 540 691"
  done
}

play() {
  local name=$1 frames=$2
  mkdir -p "$work/$name-data"
  LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=dummy xvfb-run -a -s "-screen 0 1080x1920x24" \
    "$rollway" --size 540x960 --frames "$frames" --fixed-dt 0.0166667 --seed 1 --data-dir "$work/$name-data" \
    --script "$work/$name.txt" --screenshot "$work/$name.png" --report "$work/$name.json"
}

states() { grep -o '"stateChanges": .*' "$1" | grep -o '"state": "[A-Za-z]*"' | sed 's/.*: "\(.*\)"/\1/' | tr '\n' ' '; }
frame_of() { grep -o "{\"frame\": [0-9]*, \"state\": \"$2\"}" "$1" | sed -n "${3}p" | grep -o '[0-9]\+' | head -1; }

failures=0
check() {
  if eval "$2"; then echo "ok   $1"; else echo "FAIL $1"; failures=$((failures + 1)); fi
}

# 0. The start screen: the ball stands clear above PLAY, seen through the veil, on the track.
: >"$work/start.txt"
play start 10
check "the start screen shows the ball above the play button" \
  '"$pixel_check" "$work/start.png" ball 270 635 95 98 114 ball-top 255 612 95 98 114 \
    track-beside 200 640 20 49 72 play 150 700 255 189 51'

# 1. To the game-over panel, which stays up.
clicks >"$work/to-game-over.txt"
play to-game-over 700
over=$(states "$work/to-game-over.json")
echo "states: $over"
check "play, pause, resume and a death: $over" '[ "$over" = "Prepare Playing Pause Playing Revive GameOver " ]'
paused=$(frame_of "$work/to-game-over.json" Pause 1)
resumed=$(frame_of "$work/to-game-over.json" Playing 2)
check "the run resumes four seconds after the resume press (pause $paused, resume $resumed)" \
  '[ "$((resumed - 123))" -ge 238 ] && [ "$((resumed - 123))" -le 242 ]'
# The game-over panel: the white frame around the shot, the shot itself, the restart button.
# The banner is up by then, so the canvas stands above its strip, 0.923 of its size and 21
# pixels in from the left.
if "$pixel_check" "$work/to-game-over.png" frame 192 277 255 255 255 restart 130 600 255 189 51; then
  echo "ok   the game-over panel shows the shot and the restart button"
else
  echo "FAIL the game-over panel shows the shot and the restart button"
  failures=$((failures + 1))
fi

# 2. And on through the restart button.
{ clicks; restart_clicks; } | sort -n -s -k1,1 >"$work/restart.txt"
play restart 760
again=$(states "$work/restart.json")
echo "states: $again"
check "the restart starts the next run at once: $again" \
  '[[ "$again" == "Prepare Playing Pause Playing Revive GameOver Prepare Playing "* ]]'

# 3. The keyboard alone: Space plays, Escape pauses, P resumes, Escape turns the revive down,
# Enter restarts (during the run Enter means nothing, so it can be pressed early; on the revive
# panel it would take the offer, so it waits until that is turned down).
{
  echo "20 key Space"
  echo "80 key Escape"
  echo "120 key P"
  echo "530 key Escape"
  echo "300 key Return"
  for frame in $(seq 540 30 700); do echo "$frame key Return"; done
} >"$work/keys.txt"
play keys 760
keyed=$(states "$work/keys.json")
echo "states: $keyed"
check "the keys play, pause, resume and restart: $keyed" \
  '[[ "$keyed" == "Prepare Playing Pause Playing Revive GameOver Prepare Playing "* ]]'

exit $((failures > 0))
