#!/usr/bin/env bash
# Configures and builds into build/ (Release with debug info): the targets named, else everything.
#   scripts/build.sh Vantorra   only the game and its bundle's resources
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVANTORRA_PCH=ON >/dev/null
targets=()
for target in "$@"; do targets+=(--target "$target"); done
cmake --build build -j"$(nproc)" "${targets[@]}"
