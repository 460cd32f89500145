#!/usr/bin/env bash
# Runs scripts/check-layers on small made-up trees, one include per case, and compares its
# verdict with the expected one.
set -uo pipefail

checker="$1"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# file | included header | expected: ok or broken
cases=(
  "engine/Scene.cpp|engine/Entity.h|ok"
  "engine/Scene.cpp|flow/GameManager.h|broken"
  "engine/Scene.h|platform/sdl/SdlWindow.h|broken"
  "platform/sdl/SdlWindow.cpp|engine/Runtime.h|ok"
  "platform/sdl/SdlWindow.cpp|platform/sdl/DesktopApp.h|ok"
  "platform/sdl/DesktopApp.cpp|platform/gl/GlRenderer.h|ok"
  "platform/web/WebApp.cpp|platform/gl/GlRenderer.h|ok"
  "platform/headless/HeadlessApp.cpp|platform/gl/GlRenderer.h|broken"
  "platform/gl/GlRenderer.cpp|engine/Runtime.h|ok"
  "platform/gl/GlRenderer.cpp|platform/sdl/SdlWindow.h|broken"
  "platform/gl/GlRenderer.cpp|platform/web/WebApp.h|broken"
  "platform/sdl/SdlWindow.cpp|platform/headless/HeadlessApp.h|broken"
  "platform/headless/HeadlessApp.cpp|flow/GameManager.h|broken"
  "flow/GameManager.cpp|player/PlayerController.h|ok"
  "flow/GameManager.cpp|scenes/GameScenes.h|broken"
  "track/ItemController.cpp|app/SimRunner.h|broken"
  "services/CoinManager.cpp|platform/headless/HeadlessApp.h|broken"
  "player/PlayerController.h|flow/GameState.h|ok"
  "player/PlayerController.h|flow/GameManager.h|broken"
  "screens/UIManager.h|services/CoinManager.h|broken"
  "services/SoundManager.h|services/Sound.h|ok"
)

failed=0
for entry in "${cases[@]}"; do
  IFS='|' read -r file included expected <<<"$entry"
  tree="$work/case"
  rm -rf "$tree"
  mkdir -p "$tree/$(dirname "$file")"
  printf '#include <vector>\n#include "%s"\n' "$included" >"$tree/$file"
  if "$checker" "$tree" >/dev/null 2>"$work/stderr"; then verdict=ok; else verdict=broken; fi
  if [ "$verdict" != "$expected" ]; then
    echo "check-layers-cases: $file including $included: expected $expected, got $verdict" >&2
    cat "$work/stderr" >&2
    failed=1
  fi
done
exit "$failed"
