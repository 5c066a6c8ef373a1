#!/usr/bin/env bash
# Installs what is needed, builds, and runs every test.
#   --sanitize  builds the tests under AddressSanitizer and UndefinedBehaviorSanitizer in
#               build-sanitize/ and runs them; any report fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh

# A group that ran fewer or other tests than its list names passed without them: a name that no
# longer matches, a filter that lost its way.
ran_as_listed() {
  local list="$1" log="$2" ran
  ran="$(sed -n 's/^\[==========\] \([0-9]*\) tests\{0,1\} from .* ran\..*/\1/p' "$log")"
  [ "$ran" = "$(wc -l <"$list")" ] && return 0
  echo "== A group ran ${ran:-no} tests of the $(wc -l <"$list") listed ($log). Listed but not run:"
  sed -n 's/^\[ RUN      \] //p' "$log" | sort | comm -23 <(sort "$list") - | head -n 40
  return 1
}

# Runs every test of the test program in build folder $1, split into one group per core, each group
# in a process of its own (a process per test would spend most of the run starting Qt). A group that
# fails shows the end of its output, and its tests then run one process each, which names the test
# behind a crash or a sanitizer report that ends the process.
# Each group runs its tests in an order drawn anew for every run, so that a test that leans on one
# run before it shows; VANTORRA_TEST_SEED=<the printed seed> replays an order (with as many cores).
run_tests() {
  local dir="$1" program="$1/tests/vantorra_tests" groups status=0
  local seed="${VANTORRA_TEST_SEED:-$((RANDOM % 99999 + 1))}"
  groups="$(nproc)"
  export QT_QPA_PLATFORM=offscreen
  rm -rf "$dir/test-groups" && mkdir -p "$dir/test-groups"
  # "Suite." lines, each followed by its indented test names; whatever else the program prints is
  # skipped. A typed or parameterised suite or test carries a comment after its name
  # ("Suite/0.  # TypeParam = int", "  Test/0  # GetParam() = 2").
  "$program" --gtest_list_tests |
    awk '/^[^ ]/ { suite = ($1 ~ /\.$/) ? $1 : "" } /^  [^ ]/ && suite { print suite $1 }' |
    awk -v n="$groups" -v d="$dir/test-groups" '{ print > (d "/" (NR % n) ".list") }'

  if ! compgen -G "$dir/test-groups/*.list" >/dev/null; then
    echo "$program lists no tests" >&2
    return 1
  fi
  # The tests get a temporary folder of their own, which must be empty again when they end: a run
  # leaves nothing behind. Some tests reach into it as another user, so it is not private.
  local tmp
  tmp="$(mktemp -d)" && chmod 755 "$tmp"
  local pids=() lists=("$dir"/test-groups/*.list)
  echo "Running $(cat "${lists[@]}" | wc -l) tests in ${#lists[@]} processes, in the order of seed $seed"
  for list in "${lists[@]}"; do
    TMPDIR="$tmp" timeout 1500 "$program" --gtest_filter="$(paste -sd: "$list")" --gtest_shuffle \
      --gtest_random_seed="$seed" >"${list%.list}.log" 2>&1 &
    pids+=($!)
  done
  for i in "${!lists[@]}"; do
    local log="${lists[i]%.list}.log"
    if wait "${pids[i]}"; then
      ran_as_listed "${lists[i]}" "$log" || status=1
      continue
    fi
    status=1
    echo "== A group of tests failed (order of seed $seed); the end of its output ($log):"
    tail -n 80 "$log"
    echo "== Its tests one by one:"
    local alone=0 test
    while read -r test; do
      if ! timeout 1500 "$program" --gtest_filter="$test" >"$dir/test-groups/alone.log" 2>&1; then
        echo "== FAILED: $test"
        tail -n 80 "$dir/test-groups/alone.log"
        alone=1
      fi
    done <"${lists[i]}"
    [ $alone -eq 1 ] || echo "== Each passes alone: they fail only together, as shown above."
  done
  if [ -n "$(ls -A "$tmp")" ]; then
    echo "== The tests left these behind in their temporary folder $tmp:"
    find "$tmp" -mindepth 1 | head -n 40
    status=1
  fi
  rm -rf "$tmp"
  [ $status -eq 0 ] && echo "All tests passed."
  return $status
}

if [ "${1:-}" != "--sanitize" ]; then
  scripts/build.sh
  run_tests build
  exit
fi

# Leaks inside system libraries the game does not own (fontconfig and the like) are listed in the
# suppression file; every other report stops the test that made it.
export ASAN_OPTIONS="halt_on_error=1:detect_leaks=1:abort_on_error=0:detect_stack_use_after_return=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
# use_tls=0: GCC 12's leak checker crashes reading the thread-local storage of libraries that Qt
# loads at run time (its plugins); what lives only in thread-local storage is then no root.
export LSAN_OPTIONS="use_tls=0:suppressions=$PWD/scripts/lsan.supp:print_suppressions=0"
# Lean: no debug information and little optimisation, which keeps the stack traces readable.
cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Sanitize -DCMAKE_CXX_FLAGS_SANITIZE="-O1" \
  -DVANTORRA_SANITIZE=ON -DVANTORRA_PCH=ON >/dev/null
cmake --build build-sanitize -j"$(nproc)" --target vantorra_tests
run_tests build-sanitize
