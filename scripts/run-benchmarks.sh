#!/usr/bin/env bash
# Runs every benchmark program of a build, with repetitions so that medians are reported.
set -euo pipefail
build=${1:?usage: run-benchmarks.sh BUILD_DIR}
shopt -s nullglob
for program in "$build"/bench/*/*_bench; do
  echo "== $(basename "$program")"
  "$program" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
done
