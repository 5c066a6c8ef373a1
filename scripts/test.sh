#!/usr/bin/env bash
# Installs what is needed, builds, and runs every test.
#   --sanitize  builds the tests under AddressSanitizer and UndefinedBehaviorSanitizer in
#               build-sanitize/ and runs them; any report fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh

# GoogleTest takes its options from the environment too (GTEST_BRIEF, GTEST_REPEAT, GTEST_FILTER,
# GTEST_OUTPUT...), which would change what the runs print and which tests they run: the runs go
# by the options given here alone.
for variable in $(compgen -e); do
  case "$variable" in
    GTEST_* | TESTBRIDGE_* | XML_OUTPUT_FILE | TEST_PREMATURE_EXIT_FILE | TEST_TMPDIR) unset "$variable" ;;
  esac
done

# The temporary folders of the run, and the test processes running now: both go when the script
# ends, Ctrl+C included (the test processes run under timeout, in process groups of their own,
# which the terminal's Ctrl+C does not reach).
scratch="$(mktemp -d)"
running=()
stop_running() {
  [ ${#running[@]} -eq 0 ] || kill "${running[@]}" 2>/dev/null || true
  wait
}
# Removes a folder the tests used, one that a test left shut (0555) too; says so where even that
# fails (a disk a test left mounted in it).
remove_folder() {
  chmod -R u+rwx "$1" 2>/dev/null || true
  rm -rf "$1" 2>/dev/null && return 0
  echo "== Could not remove the temporary folder $1"
  return 1
}
trap 'stop_running; remove_folder "$scratch"' EXIT

# The tests a test program lists, "Suite.Test" a line, less the disabled ones, which it lists but
# never runs. Lines "Suite." are each followed by the suite's indented test names; whatever else
# the program prints is skipped. A typed or parameterised suite or test carries a comment after
# its name ("Suite/0.  # TypeParam = int", "  Test/0  # GetParam() = 2"). A suite or test is
# disabled when its name, or a part of it after a "/", begins with DISABLED_.
listed_tests() {
  "$1" --gtest_list_tests |
    awk '/^[^ ]/ { suite = ($1 ~ /\.$/) ? $1 : "" }
         /^  [^ ]/ && suite && (suite $1) !~ /(^|[.\/])DISABLED_/ { print suite $1 }'
}

# The tests that ended in the log of a run, one line each, as often as each ran: "[       OK ]",
# "[  FAILED  ]" or "[  SKIPPED ]", the name, then the time (which the summary's repeated lines
# lack). A failed typed test adds ", where TypeParam = ..." to its name. What a test printed last
# may lack its newline, so gtest's line can begin after it.
ended_tests() {
  sed -n 's/.*\[ *\(OK\|FAILED\|SKIPPED\) *\] \([^ ,]*\).* ([0-9]* ms)$/\2/p' "$1"
}

# A run that ended other tests than its list names passed without some of them: a name that no
# longer matches, a filter that lost its way. Each listed test must have run exactly once, and
# nothing else.
ran_as_listed() {
  local listed ran missing twice extra
  listed="$(sort -u "$1")"
  ran="$(ended_tests "$2" | sort)"
  missing="$(comm -23 <(lines "$listed") <(lines "$ran" | uniq))"
  twice="$(lines "$ran" | uniq -d)"
  extra="$(comm -13 <(lines "$listed") <(lines "$ran" | uniq))"
  [ -z "$missing$twice$extra" ] && return 0
  echo "== A run did not run the tests it listed, each once ($2):"
  [ -z "$missing" ] || { echo "Listed but not run:"; head -n 40 <<<"$missing"; }
  [ -z "$twice" ] || { echo "Run more than once:"; head -n 40 <<<"$twice"; }
  [ -z "$extra" ] || { echo "Run but not listed:"; head -n 40 <<<"$extra"; }
  return 1
}

# The lines of a text, none when it is empty.
lines() { [ -z "$1" ] || printf '%s\n' "$1"; }

# A temporary folder must be empty again when its tests end: a run leaves nothing behind.
left_nothing() {
  local tmp="$1" who="$2"
  [ -z "$(ls -A "$tmp")" ] && return 0
  echo "== $who left these behind in their temporary folder $tmp:"
  find "$tmp" -mindepth 1 | head -n 40
  return 1
}

# Each skipped test of the logs and, where the test gave one, why: the line after gtest's
# "Skipped". As in ended_tests, gtest's lines may begin after a test's own unended output.
skipped_tests() {
  awk '
    /\[ RUN      \] / { reason = ""; after_skip = 0; next }
    match($0, /\[  SKIPPED \] [^ ]* \([0-9]* ms\)$/) {
      split(substr($0, RSTART), words, " ")
      print "  " words[4] (reason == "" ? "" : ": " reason)
      after_skip = 0
      next
    }
    after_skip { reason = $0; after_skip = 0; next }
    /: Skipped$/ { after_skip = 1; next }
  ' "$@" | sort -u
}

# Runs the tests of a failed group one process each, which names the test behind a crash, a
# sanitizer report that ends the process or what was left behind; each in a temporary folder of
# its own.
rerun_one_by_one() {
  local program="$1" list="$2" log="$3" status=0 test count=0
  local alone
  while read -r test; do
    alone="$scratch/alone-$((count += 1))"
    mkdir "$alone"
    TMPDIR="$alone" timeout 1500 "$program" --gtest_filter="$test" </dev/null >"$log" 2>&1 &
    running=($!)
    if ! wait "${running[0]}"; then
      echo "== FAILED: $test"
      tail -n 80 "$log"
      status=1
    elif ! ran_as_listed <(echo "$test") "$log"; then
      status=1
    fi
    running=()
    left_nothing "$alone" "$test" || status=1
    remove_folder "$alone" || status=1
  done <"$list"
  [ $status -eq 1 ] || echo "== Each passes alone: they fail only together, as shown above."
}

# Runs every test of the test program in build folder $1, split into one group per core, each group
# in a process of its own (a process per test would spend most of the run starting Qt). A group that
# fails shows the end of its output, and its tests then run one by one, as do those of a group that
# left something in its temporary folder.
# Each group runs its tests in an order drawn anew for every run, so that a test that leans on one
# run before it shows; VANTORRA_TEST_SEED=<the printed seed> replays an order (with as many cores).
run_tests() {
  local dir="$1" program="$1/tests/vantorra_tests" groups status=0
  local seed="${VANTORRA_TEST_SEED:-$(shuf -i 1-99999 -n 1)}"
  groups="$(nproc)"
  export QT_QPA_PLATFORM=offscreen
  rm -rf "$dir/test-groups" && mkdir -p "$dir/test-groups"
  listed_tests "$program" |
    awk -v n="$groups" -v d="$dir/test-groups" '{ print > (d "/" (NR % n) ".list") }'

  if ! compgen -G "$dir/test-groups/*.list" >/dev/null; then
    echo "$program lists no tests" >&2
    return 1
  fi
  # Each group has a temporary folder of its own. The tests that act as another user make their
  # folder in it where that user can enter it, so it is not private.
  local tmp="$scratch/groups"
  local lists=("$dir"/test-groups/*.list)
  echo "Running $(cat "${lists[@]}" | wc -l) tests in ${#lists[@]} processes, in the order of seed $seed"
  for i in "${!lists[@]}"; do
    mkdir -p -m 755 "$tmp/$i"
    TMPDIR="$tmp/$i" timeout 1500 "$program" --gtest_filter="$(paste -sd: "${lists[i]}")" --gtest_shuffle \
      --gtest_random_seed="$seed" >"${lists[i]%.list}.log" 2>&1 &
    running+=($!)
  done
  local failed=()
  for i in "${!lists[@]}"; do
    wait "${running[i]}" || failed[i]=1
  done
  running=()
  for i in "${!lists[@]}"; do
    local log="${lists[i]%.list}.log"
    if [ -z "${failed[i]:-}" ] && left_nothing "$tmp/$i" "A group of tests (order of seed $seed)"; then
      ran_as_listed "${lists[i]}" "$log" || status=1
      continue
    fi
    if [ -n "${failed[i]:-}" ]; then
      echo "== A group of tests failed (order of seed $seed); the end of its output ($log):"
      tail -n 80 "$log"
    fi
    echo "== Its tests one by one:"
    rerun_one_by_one "$program" "${lists[i]}" "$dir/test-groups/alone.log"
    status=1
  done
  remove_folder "$tmp" || status=1
  local skipped
  skipped="$(skipped_tests "$dir"/test-groups/*.log)"
  [ -z "$skipped" ] || printf '%s\n%s\n' "Skipped, so not checked by this run:" "$skipped"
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
