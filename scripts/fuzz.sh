#!/usr/bin/env bash
# Builds every fuzz/fuzz_<name>.cpp with clang and libFuzzer into build-fuzz/, runs each over its
# seed corpus fuzz/corpus/<name>/ and then for a bounded time (FUZZ_SECONDS, default 20).
# A crash, a sanitizer report or a hang fails the run; its input is left in build-fuzz/crashes/.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
seconds="${FUZZ_SECONDS:-20}"

export ASAN_OPTIONS="halt_on_error=1:detect_leaks=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0"
export QT_QPA_PLATFORM=offscreen
cmake -S . -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Fuzz -DCMAKE_CXX_FLAGS_FUZZ="-O1 -gline-tables-only" \
  -DVANTORRA_FUZZ=ON -DVANTORRA_PCH=ON >/dev/null
cmake --build build-fuzz -j"$(nproc)" --target fuzz_targets

mkdir -p build-fuzz/crashes
status=0
for src in fuzz/fuzz_*.cpp; do
  name="$(basename "$src" .cpp)"
  corpus="fuzz/corpus/${name#fuzz_}"
  found="build-fuzz/found/${name#fuzz_}"
  mkdir -p "$corpus" "$found"
  echo "== $name: $(find "$corpus" -type f | wc -l) seeds, then ${seconds}s"
  # New inputs go to the scratch folder; the committed corpus is only read.
  if ! "build-fuzz/fuzz/$name" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
      -print_final_stats=0 -artifact_prefix="build-fuzz/crashes/$name-" "$found" "$corpus" >"build-fuzz/$name.log" 2>&1; then
    tail -n 40 "build-fuzz/$name.log"
    echo "== $name FAILED; its input is in build-fuzz/crashes/" >&2
    status=1
  fi
done
exit $status
