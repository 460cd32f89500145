#!/usr/bin/env bash
# Renders a frame of play with and without the renderer's economy under Xvfb with Mesa's
# software renderer and compares the two pictures; both are kept in WORK_DIR to look at.
#
#   xvfb-render-economy.sh RENDER_ECONOMY_CHECK WORK_DIR
set -euo pipefail
check=$1
work=$2
rm -rf "$work"
mkdir -p "$work/data"
export LIBGL_ALWAYS_SOFTWARE=1
export SDL_AUDIODRIVER=dummy
xvfb-run -a -s "-screen 0 1080x1920x24" "$check" "$work"
