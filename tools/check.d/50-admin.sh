#!/usr/bin/env bash
# quizlark-admin with what Debian installs: the BSD quiz files imported,
# checked and played in the embedded host (the ctest run skips that test
# while bsdgames is missing).
set -euo pipefail
source "$(dirname "$0")/../lib.sh"
cd "$QUIZLARK_ROOT"

need_packages bsdgames
build_preset linux
build=build/linux
result=$("$build/admin_host_tests" --gtest_filter='*DebianQuizFiles*' 2>&1) || { echo "$result"; exit 1; }
if ! grep -q '^\[  PASSED  \] 1 test\.$' <<<"$result" || grep -q '^\[  SKIPPED \]' <<<"$result"; then
  echo "$result"
  echo "the test of the Debian quiz files did not run" >&2
  exit 1
fi
echo "Debian quiz files: imported, checked with no line skipped, played in the embedded host"
