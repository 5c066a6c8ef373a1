#!/usr/bin/env bash
# Builds the benchmarks in a release build (build-release/) and runs each of them with the
# machine's load noted before and after. Extra arguments go to every benchmark (for example
# --benchmark_filter=Day).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build-release -j"$(nproc)" --target bench_game bench_startup startup_probe bench_drug bench_cipher

cd build-release/bench
echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)"
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"
for bench in bench_game bench_drug bench_cipher; do
  timeout 120 "./$bench" --benchmark_repetitions=3 --benchmark_report_aggregates_only=true "$@"
done
# Fifteen starts of each program, their medians compared.
timeout 120 ./bench_startup "$@"
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
