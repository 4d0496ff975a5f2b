#!/usr/bin/env bash
# quizlark-admin with what Debian installs: the BSD quiz files imported,
# checked and played in the embedded host (the ctest run skips that test
# while bsdgames is missing), and the leader-board page rendered by headless
# Chromium, with a screenshot in build/linux/test-output/admin.
set -euo pipefail
source "$(dirname "$0")/../lib.sh"
cd "$QUIZLARK_ROOT"

need_packages bsdgames chromium fonts-dejavu-core
build_preset linux
build=build/linux
out=$build/test-output/admin
rm -rf "$out"
mkdir -p "$out"

result=$("$build/admin_host_tests" --gtest_filter='*DebianQuizFiles*' 2>&1) || { echo "$result"; exit 1; }
if ! grep -q '^\[  PASSED  \] 1 test\.$' <<<"$result" || grep -q '^\[  SKIPPED \]' <<<"$result"; then
  echo "$result"
  echo "the test of the Debian quiz files did not run" >&2
  exit 1
fi
echo "Debian quiz files: imported, checked with no line skipped, played in the embedded host"

"$build/quizlark-admin" leaderboard tools/admin/tests/data/leaderboard-users.txt \
  --html "$out/leaderboard.html" >/dev/null
profile=$(mktemp -d)
trap 'rm -rf "$profile"' EXIT
chrome=(timeout 120 chromium --headless --disable-gpu --no-first-run --disable-background-networking
  --disable-component-update --disable-sync --user-data-dir="$profile")
[ "$(id -u)" -ne 0 ] || chrome+=(--no-sandbox)
page="file://$PWD/$out/leaderboard.html"
fail() { echo "leader-board page: $* (see $out/chromium.log)" >&2; exit 1; }
"${chrome[@]}" --dump-dom "$page" >"$out/leaderboard-dom.html" 2>"$out/chromium.log" ||
  fail "chromium could not load it"
"${chrome[@]}" --window-size=900,1000 --screenshot="$PWD/$out/leaderboard.png" "$page" \
  2>>"$out/chromium.log" || fail "chromium could not take a screenshot"

# As the browser parsed it: every player a row, names as text, Latin-1 read.
dom=$(cat "$out/leaderboard-dom.html")
[ "$(grep -o '<tr class="rank-' <<<"$dom" | wc -l)" -eq 12 ] || fail "not 12 player rows"
grep -q '<td class="name">&lt;i&gt;Eve&lt;/i&gt;</td>' <<<"$dom" || fail "a name was read as markup"
grep -q 'José' <<<"$dom" || fail "a Latin-1 name was not shown as such"
grep -q '#1: Ann (412)' <<<"$dom" || fail "no profile top ten"
[ "$(head -c 8 "$out/leaderboard.png" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] ||
  fail "no screenshot"
echo "leader-board page: rendered by $(chromium --version 2>/dev/null | head -1); screenshot $out/leaderboard.png"
