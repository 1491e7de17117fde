#!/usr/bin/env bash
# Runs every benchmark program of a build, with repetitions so that medians are reported.
set -euo pipefail
build=${1:?usage: run-benchmarks.sh BUILD_DIR}
shopt -s nullglob
for program in "$build"/bench/*/*_bench; do
  echo "== $(basename "$program")"
  runner=()
  # The window's benchmark needs an X server: a virtual one where there is no display.
  if [ "$(basename "$program")" = window_bench ]; then
    export QT_QPA_PLATFORM=xcb
    [ -z "${DISPLAY:-}" ] && runner=(xvfb-run -a -s "-screen 0 1280x1024x24")
  fi
  "${runner[@]}" "$program" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
done
