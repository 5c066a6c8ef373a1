#!/usr/bin/env bash
# Installs what is needed, builds, and runs every test.
#   --sanitize  builds the tests under AddressSanitizer and UndefinedBehaviorSanitizer in
#               build-sanitize/ and runs them; any report fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh

if [ "${1:-}" != "--sanitize" ]; then
  scripts/build.sh
  cd build
  QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"$(nproc)"
  exit 0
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
cd build-sanitize
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"$(nproc)"
