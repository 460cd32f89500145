#!/usr/bin/env bash
# The desktop binary's command line as a user meets it: --help, bad values, no display, and
# output files that cannot be written. Each case must end at once with the exit code given
# and, when it fails, exactly one line of ours on stderr.
#
#   command-line.sh ROLLWAY WORK_DIR
set -uo pipefail
# One virtual X screen for every case that needs a display.
if [ -z "${ROLLWAY_CLI_XVFB:-}" ]; then
  ROLLWAY_CLI_XVFB=1 exec xvfb-run -a -s "-screen 0 1080x1920x24" "$0" "$@"
fi
rollway=$1
work=$2
rm -rf "$work"
mkdir -p "$work/data" "$work/taken.png"
failures=0

# expect NAME CODE DISPLAY(yes|no) ARGS...
expect() {
  local name=$1 code=$2 display=$3
  shift 3
  local actual
  if [ "$display" = yes ]; then
    LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=dummy timeout 60 "$rollway" "$@" >"$work/out" 2>"$work/err"
  else
    env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy timeout 20 \
      "$rollway" "$@" >"$work/out" 2>"$work/err"
  fi
  actual=$?
  local ours
  ours=$(grep -ci '^rollway: ' "$work/err")
  if [ "$actual" != "$code" ]; then
    echo "FAIL $name: exit $actual, wanted $code"; cat "$work/err"; failures=$((failures + 1)); return
  fi
  if [ "$code" != 0 ] && [ "$ours" != 1 ]; then
    echo "FAIL $name: $ours lines of ours on stderr, wanted 1"; cat "$work/err"; failures=$((failures + 1)); return
  fi
  echo "ok   $name"
}

run=(--frames 3 --fixed-dt 0.0166667 --seed 1 --data-dir "$work/data")
expect "--help prints the options and exits 0" 0 no --help
grep -q -- '--screenshot' "$work/out" || { echo "FAIL --help does not name --screenshot"; failures=$((failures + 1)); }
grep -q -- '--frames N.*1\.\.100000000' "$work/out" || { echo "FAIL --help does not bound --frames"; failures=$((failures + 1)); }
expect "a bad number" 2 no --frames abc
expect "a negative frame count" 2 no --frames -5
expect "a screenshot that is not a PNG" 2 no --frames 3 --screenshot "$work/shot.jpg"
expect "no display: refused, not run off-screen" 1 no "${run[@]}"
expect "a plain run under Xvfb" 0 yes "${run[@]}"
expect "a missing input script" 2 yes "${run[@]}" --script "$work/missing.txt"

# A file size limit stands in for a full disk: the store says once that saves are off and the
# game plays on, where the limit's signal used to end it with no word. Its stderr goes through
# a pipe, which the limit does not cover.
( ulimit -f 0; LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=dummy timeout 60 "$rollway" --frames 30 --fixed-dt 1/60 \
    --seed 1 --data-dir "$work/limited" 2>&1 >/dev/null ) | cat >"$work/err"
limited=${PIPESTATUS[0]}
if [ "$limited" != 0 ] || [ "$(grep -c 'with saves off' "$work/err")" != 1 ]; then
  echo "FAIL a file size limit: exit $limited, wanted 0 and one line on the saves"; cat "$work/err"
  failures=$((failures + 1))
else
  echo "ok   a file size limit turns saves off with one line"
fi
printf '20 down 540 960\n21 tap 540 960\n' >"$work/bad.txt"
expect "an input script with a line not understood" 2 yes "${run[@]}" --script "$work/bad.txt"
# Keys by the names players are told; a name no keyboard has is refused before the run.
printf '20 key Enter\n' >"$work/enter.txt"
expect "a script pressing Enter" 0 yes --frames 40 --fixed-dt 1/60 --seed 1 --data-dir "$work/data" \
  --script "$work/enter.txt" --report "$work/enter.json"
grep -q '"state": "Playing"' "$work/enter.json" ||
  { echo "FAIL Enter did not press play"; cat "$work/enter.json"; failures=$((failures + 1)); }
printf '20 key Bogus\n' >"$work/bogus.txt"
expect "a script naming an unknown key" 2 yes "${run[@]}" --script "$work/bogus.txt"
grep -q 'frame 20 names an unknown key "Bogus"' "$work/err" ||
  { echo "FAIL the unknown key is not named"; cat "$work/err"; failures=$((failures + 1)); }
expect "a screenshot into a missing folder" 2 yes "${run[@]}" --screenshot "$work/nowhere/shot.png"
expect "a screenshot over a folder: refused before the run" 2 yes "${run[@]}" --screenshot "$work/taken.png"
expect "a report over a folder: refused before the run" 2 yes "${run[@]}" --report "$work/taken.png"
# /proc takes no new files: these fail only when written, at the end.
expect "a screenshot that cannot be written" 1 yes "${run[@]}" --screenshot /proc/rollway-shot.png
expect "a report that cannot be written" 1 yes "${run[@]}" --report /proc/version
mkfifo "$work/fifo"
expect "a FIFO as the report, which used to hang at the end" 2 yes "${run[@]}" --report "$work/fifo"
expect "a FIFO as the script, which used to hang at the start" 2 yes "${run[@]}" --script "$work/fifo"
expect "a script whose read fails, which used to abort" 2 yes "${run[@]}" --script /proc/self/mem
expect "an option given twice" 2 no "${run[@]}" --frames 4
expect "more frames than the bound" 2 no --frames 100000001
printf '2 down 3e38 -3e38\n3 up -3e38 3e38\n' >"$work/far.txt"
expect "pointer events far outside the screen" 0 yes "${run[@]}" --script "$work/far.txt"

# Everything is checked before the data folder is made and the store opened.
fresh=(--frames 3 --fixed-dt 0.0166667 --seed 1 --data-dir "$work/fresh")
expect "a missing script with a new data folder" 2 yes "${fresh[@]}" --script "$work/missing.txt"
expect "no display with a new data folder" 1 no "${fresh[@]}"
expect "a report over a folder with a new data folder" 2 yes "${fresh[@]}" --report "$work/taken.png"
if [ -e "$work/fresh" ]; then
  echo "FAIL a refused run made its data folder"; failures=$((failures + 1))
else
  echo "ok   a refused run leaves no data folder"
fi

# A link planted under the report's name is replaced, never written through.
printf 'keep\n' >"$work/victim.txt"
ln -s "$work/victim.txt" "$work/linked.json"
expect "a report over a planted link" 0 yes "${run[@]}" --report "$work/linked.json"
if [ "$(cat "$work/victim.txt")" != keep ] || [ -L "$work/linked.json" ] || ! grep -q '"frames"' "$work/linked.json"; then
  echo "FAIL the report went through the planted link"; failures=$((failures + 1))
else
  echo "ok   the report replaced the planted link"
fi

# Without --seed each launch deals other levels.
unseeded=(--frames 2 --fixed-dt 0.0166667 --data-dir "$work/data")
expect "a run without a seed" 0 yes "${unseeded[@]}" --report "$work/first.json"
expect "another run without a seed" 0 yes "${unseeded[@]}" --report "$work/second.json"
first=$(grep '"seed"' "$work/first.json")
second=$(grep '"seed"' "$work/second.json")
if [ -z "$first" ] || [ "$first" = "$second" ]; then
  echo "FAIL two launches without --seed used the same seed ($first)"; failures=$((failures + 1))
else
  echo "ok   two launches without --seed use different seeds"
fi
exit $((failures > 0))
