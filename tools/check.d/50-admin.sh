#!/usr/bin/env bash
# quizlark-admin with what Debian installs: the BSD quiz files imported,
# checked and played in the embedded host (the ctest run skips that test
# while bsdgames is missing). Then the built tool as an operator meets it:
# hostile inputs and outputs refused in bounded memory, files as Windows
# editors save them, the options, and a bot running on the folder.
set -euo pipefail
source "$(dirname "$0")/../lib.sh"
cd "$QUIZLARK_ROOT"

need_packages bsdgames time
build_preset linux
build=build/linux

result=$("$build/admin_host_tests" --gtest_filter='*DebianQuizFiles*' 2>&1) || { echo "$result"; exit 1; }
if ! grep -q '^\[  PASSED  \] 1 test\.$' <<<"$result" || grep -q '^\[  SKIPPED \]' <<<"$result"; then
  echo "$result"
  echo "the test of the Debian quiz files did not run" >&2
  exit 1
fi
echo "Debian quiz files: imported, checked with no line skipped, played in the embedded host"

work=$(mktemp -d)
sim_pid=
trap '[ -z "$sim_pid" ] || kill "$sim_pid" 2>/dev/null; rm -rf "$work"' EXIT

admin=$PWD/$build/quizlark-admin
cd "$work"
fail() { echo "quizlark-admin: $*" >&2; exit 1; }

# expect STATUS TEXT COMMAND...: the tool ends with STATUS, says TEXT on
# standard output or error, in less than 100 MB; a hang ends at the guard.
expect() {
  local status=$1 text=$2 got
  shift 2
  got=0
  timeout 20 /usr/bin/time -f %M -o rss "$admin" "$@" >out 2>err || got=$?
  [ "$got" -ne 124 ] || fail "$* hung"
  [ "$got" -eq "$status" ] || { cat out err; fail "$*: status $got, not $status"; }
  grep -qF -- "$text" out err || { cat out err; fail "$*: no \"$text\""; }
  [ "$(tail -1 rss)" -lt 102400 ] || fail "$*: $(tail -1 rss) KB"
}

printf 'Ann 1 40 0\r\nBob 2 35 0\r\n' >t.txt
cp t.txt t.orig
mkfifo fifo
truncate -s 2G sparse
for input in /dev/zero fifo sparse; do
  for command in check-questions check-users check-config leaderboard; do
    expect 3 "cannot read $input: " "$command" "$input"
  done
  expect 3 "cannot read $input: " import csv "$input" out.txt
done
expect 3 "cannot write /dev/zero: a device, not a regular file; nothing written" \
  leaderboard t.txt --html /dev/zero
expect 3 "cannot write fifo: a FIFO, not a regular file; nothing written" leaderboard t.txt --json fifo
expect 1 "sparse is not a leader board page" leaderboard t.txt --html sparse
echo "hostile files: /dev/zero, a FIFO and a 2 GB sparse file refused as inputs and outputs, each under 100 MB"

# Links planted where the tool writes, and two outputs naming one file.
ln -s t.txt pub.html.new
expect 0 "Wrote pub.html" leaderboard t.txt --html pub.html
cmp -s t.txt t.orig || fail "the users file was written through a planted link"
[ -f pub.html ] && [ ! -L pub.html ] && [ ! -e pub.html.new ] || fail "pub.html is not a file of its own"
expect 2 "need files of their own" leaderboard t.orig --html new1.html --json ./new1.html
[ ! -e new1.html ] || fail "new1.html was written"
# Escape bytes in a name are shown, never passed to the terminal.
printf 'Ev\xc2\x9b2Jil 1 9 0\r\nRi\xe2\x80\xaeght 1 8 0\r\n' >escapes.txt
expect 0 'Ev\x9b2Jil' players escapes.txt list
grep -q 'Ri\\u202eght' out || fail "a bidirectional override was not shown as an escape"
! grep -qP '\xc2\x9b|\xe2\x80\xae' out || fail "players list passed a control through"
echo "links and escapes: a planted link left its target alone, two outputs for one file refused, C1 and bidi controls escaped"

# Files as Windows editors save them, and the options an operator types.
printf '\xef\xbb\xbfAnn 1 40 0\r\nAnn 1 3 0\r\n' >bom-users.txt
expect 1 'name "Ann" is "Ann" of line 1 ignoring case' check-users bom-users.txt
grep -q "line 1: note: the file begins with a UTF-8 byte-order mark" out || fail "no note of the mark"
printf '\xef\xbb\xbfquestion,answer\r\nWhat is the capital of Peru?,Lima\r\n' >sheet.csv
expect 0 "Wrote 1 questions to sheet.txt" import csv sheet.csv sheet.txt
printf 'name = QuizBot \r\n' >quizlark.cfg
expect 1 '"name = QuizBot " is read as no name; write "name=QuizBot"' check-config quizlark.cfg
printf 'Which city stands on the Limmat?*Z\xfcrich\r\n' >zurich.txt
expect 0 'answer "Zürich" has letters outside ASCII' check-questions zurich.txt
printf 'What is the capital of Peru?*Lima\r\n' >a.txt
printf 'What is the capital of Chile?*Santiago\r\n' >b.txt
expect 2 "unknown option '--inplace'" packs combine out.txt --inplace a.txt b.txt
expect 0 "Wrote 2 questions to a.txt" packs combine a.txt --in-place a.txt b.txt
[ ! -e ./--in-place ] && [ ! -e ./--inplace ] || fail "an option was taken for a file name"
expect 0 "2 records" leaderboard t.txt
expect 0 " go out in parts on a stock server's quota; --list-parts lists them" \
  check-questions "$QUIZLARK_ROOT/$build/examples/triviaquestions.txt"
echo "editors and options: byte-order marks read past and noted, check-config, Windows-1252 shown, options refused by name"

# A bot on the folder: a change is refused while it runs, and goes through
# once it is gone.
mkdir bot
printf 'Ann 1 40 0\r\n' >bot/triviausers.txt
sleep 60 | "$QUIZLARK_ROOT/$build/quizlark-sim" --dir bot >sim.out 2>&1 &
sim_pid=$!
holder() { { tr -d '\r\n' <bot/quizlark.lock; } 2>/dev/null; }
for _ in $(seq 100); do
  [ "$(holder)" = "$sim_pid" ] && break
  sleep 0.1
done
[ "$(holder)" = "$sim_pid" ] || fail "the sim did not take its folder"
expect 6 "a bot (process $sim_pid) is running on bot/triviausers.txt: its next save would undo this change" \
  players bot/triviausers.txt set-level Ann 2
expect 0 "1 record" players bot/triviausers.txt list
kill "$sim_pid"
wait "$sim_pid" 2>/dev/null || true
sim_pid=
expect 0 "Set the level of Ann to 2" players bot/triviausers.txt set-level Ann 2
echo "a running bot: its users file refused to a change until it stopped"
