#!/usr/bin/env bash
# Smoke run of the benchmarks: a single run of each at its smallest size,
# on small generated inputs, so that they keep building and running. Their
# figures are not checked here (bench/run-benchmarks does that); about a
# second.
set -euo pipefail
source "$(dirname "$0")/../lib.sh"
cd "$QUIZLARK_ROOT"
need_packages python3

inputs=$(mktemp -d)
trap 'rm -rf "$inputs"' EXIT
bench/make-inputs --small "$inputs"
output=$(build/linux/quizlark_bench "$inputs" --benchmark_filter='/1000(/|$)' --benchmark_min_time=0)
echo "$output"
if grep -q "ERROR OCCURRED" <<<"$output"; then
  echo "a benchmark failed" >&2
  exit 1
fi
build/linux/quizlark_peak_memory "$inputs/questions-1000.txt"
