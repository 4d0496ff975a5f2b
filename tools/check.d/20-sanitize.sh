#!/usr/bin/env bash
# The whole test suite built with clang under AddressSanitizer and
# UndefinedBehaviorSanitizer (the leak check of a long game among it, and
# quizlark-host against every misbehaviour of the test server: floods,
# half packets, short answers, a server that stops reading), then every
# fuzz target for a bounded time. Any sanitizer report fails the stage.
set -euo pipefail
source "$(dirname "$0")/../lib.sh"
cd "$QUIZLARK_ROOT"

need_packages clang libclang-rt-14-dev cmake make g++ libgtest-dev libgmock-dev libbenchmark-dev

# Reports end the process with an error; leaks are reported at exit too.
export ASAN_OPTIONS=halt_on_error=1:detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1

step "sanitizer build (clang, ASan + UBSan, fuzz targets)"
[ -f build/sanitize/CMakeCache.txt ] ||
  CC=clang CXX=clang++ cmake -S . -B build/sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DQUIZLARK_SANITIZE=ON -DQUIZLARK_FUZZ=ON >/dev/null
cmake --build build/sanitize -j "$(nproc)"

step "test suite under ASan + UBSan"
ctest --test-dir build/sanitize --output-on-failure -j "$(nproc)"

step "fuzz targets, ${QUIZLARK_FUZZ_SECONDS:-45} s each"
bash fuzz/run "${QUIZLARK_FUZZ_SECONDS:-45}"
