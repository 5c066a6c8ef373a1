#!/usr/bin/env bash
# Installs what the game needs, builds the game alone, and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
# A player's run shows the game on a desktop. QT_QPA_PLATFORM only picks how Qt reaches one: set
# alone it names no display to show the game on.
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "Vantorra needs a graphical desktop: no display was found (DISPLAY and WAYLAND_DISPLAY are unset)." >&2
  exit 1
fi
scripts/deps.sh game
# The tests and benchmarks, and what they need, are scripts/test.sh's.
scripts/build.sh --game Vantorra
exec build/Vantorra.app/Contents/MacOS/Vantorra "$@"
