#!/usr/bin/env bash
# Builds every fuzz/fuzz_<name>.cpp with clang and libFuzzer into build-fuzz/, runs each over its
# seed corpus fuzz/corpus/<name>/ and then for a bounded time (FUZZ_SECONDS, default 20), one
# target per core at a time. A crash, a sanitizer report or a hang fails the run; its input is
# left in build-fuzz/crashes/. So does a target that leaves anything in its temporary folder.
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

# Runs one target in a temporary folder of its own, which must be empty again when it ends; on
# failure shows the end of its log and leaves a mark for the summary.
fuzz() {
  local name="$1" corpus="fuzz/corpus/${1#fuzz_}" found="build-fuzz/found/${1#fuzz_}" tmp="$2/$1"
  mkdir -p "$corpus" "$found" "$tmp"
  # New inputs go to the scratch folder; the committed corpus is only read.
  if ! TMPDIR="$tmp" "build-fuzz/fuzz/$name" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -max_len=65536 -print_final_stats=0 -artifact_prefix="build-fuzz/crashes/$name-" "$found" "$corpus" \
      >"build-fuzz/$name.log" 2>&1; then
    tail -n 40 "build-fuzz/$name.log"
    echo "== $name FAILED; its input is in build-fuzz/crashes/" >&2
    touch "build-fuzz/$name.failed"
  elif [ -n "$(ls -A "$tmp")" ]; then
    echo "== $name FAILED: it left these behind in its temporary folder $tmp:" >&2
    find "$tmp" -mindepth 1 | head -n 40 >&2
    touch "build-fuzz/$name.failed"
  fi
}

mkdir -p build-fuzz/crashes
rm -f build-fuzz/*.failed
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
for src in fuzz/fuzz_*.cpp; do
  name="$(basename "$src" .cpp)"
  corpus="fuzz/corpus/${name#fuzz_}"
  # Every core busy, none shared: a target starts when another ends.
  while [ "$(jobs -rp | wc -l)" -ge "$(nproc)" ]; do wait -n || true; done
  echo "== $name: $(find "$corpus" -type f 2>/dev/null | wc -l) seeds, then ${seconds}s"
  fuzz "$name" "$tmp" &
done
wait
if compgen -G "build-fuzz/*.failed" >/dev/null; then exit 1; fi
