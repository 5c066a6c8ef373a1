#!/usr/bin/env bash
# Installs what is needed, builds, and starts the game.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
# The game alone: the tests and benchmarks are built by scripts/test.sh.
scripts/build.sh Vantorra
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "Vantorra needs a graphical desktop: no display was found (DISPLAY and WAYLAND_DISPLAY are unset)." >&2
  exit 1
fi
exec build/Vantorra.app/Contents/MacOS/Vantorra "$@"
