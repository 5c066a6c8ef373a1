#!/usr/bin/env bash
# Configures and builds into build/ (Release with debug info): the targets named, else everything.
#   scripts/build.sh                   the game, its tests and benchmarks
#   scripts/build.sh --game Vantorra   only the game and its bundle's resources, configured without
#                                      the tests, so GoogleTest and the benchmark library need not
#                                      be installed; a later build without --game brings them back
set -euo pipefail
cd "$(dirname "$0")/.."
tests=ON
if [ "${1:-}" = --game ]; then
  tests=OFF
  shift
fi
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVANTORRA_PCH=ON -DVANTORRA_TESTS=$tests >/dev/null
targets=()
for target in "$@"; do targets+=(--target "$target"); done
cmake --build build -j"$(nproc)" "${targets[@]}"
