#!/usr/bin/env bash
# quizlark-sim's start-up refusals and exit statuses, as an operator meets
# them: a second sim on the folder of a running one (by a link, "./" and an
# absolute path), the folder free again once the first is killed, a folder
# it cannot write, data files that are no regular files, wrong command
# lines, and where the history goes.
# Usage: start_up.sh SIM
set -euo pipefail
sim=$1
tmp=$(mktemp -d)
first=
cleanup() {
  [ -z "$first" ] || kill -9 "$first" 2>/dev/null || true
  rm -rf "$tmp"
}
trap cleanup EXIT
failed=0
fail() { echo "FAIL: $*"; failed=1; }

# expect STATUS MESSAGE ARGS...: the sim exits with STATUS, and its first
# line of standard error is MESSAGE.
expect() {
  local status=$1 message=$2 got=0
  shift 2
  XDG_DATA_HOME="$tmp/data" "$sim" "$@" </dev/null >"$tmp/out" 2>"$tmp/err" || got=$?
  [ "$got" = "$status" ] || fail "$*: exit status $got, not $status"
  [ "$(head -1 "$tmp/err")" = "quizlark-sim: $message" ] ||
    fail "$*: said \"$(head -1 "$tmp/err")\", not \"quizlark-sim: $message\""
}

# Waits until FILE holds TEXT; false after about ten seconds.
wait_for() {
  for _ in $(seq 100); do
    grep -qF "$2" "$1" 2>/dev/null && return 0
    sleep 0.1
  done
  return 1
}

mkdir "$tmp/work"
work=$(cd "$tmp/work" && pwd -P)
printf 'name=Quizlark\r\n' >"$work/quizlark.cfg"
mkfifo "$tmp/input"
"$sim" --dir "$work" <"$tmp/input" >"$tmp/first" 2>&1 &
first=$!
exec 3>"$tmp/input"  # the first sim's terminal, kept open
wait_for "$tmp/first" "sim: working in $work" || fail "the first sim did not start: $(cat "$tmp/first")"

held="another Quizlark (process $first) uses $work; two bots on one folder overwrite each other's scores"
ln -s "$work" "$tmp/link"
expect 4 "$held" --dir "$tmp/link"
expect 4 "$held" --dir "$work/"
(cd "$work" && expect 4 "$held" --dir ./)
(cd "$tmp" && expect 4 "$held" --dir ./work/../work)

kill -9 "$first"
wait "$first" 2>/dev/null || true
first=
exec 3>&-
printf '@0\n' >"$tmp/script"
status=0
"$sim" --dir "$tmp/link" --script "$tmp/script" >"$tmp/after" 2>&1 || status=$?
[ "$status" = 0 ] || fail "the folder of a killed sim: exit status $status: $(cat "$tmp/after")"
grep -qF "sim: working in $work" "$tmp/after" || fail "the folder of a killed sim: $(cat "$tmp/after")"

# A folder the sim cannot write, as a user whom permissions bind.
mkdir -m 0555 "$tmp/read-only"
chmod 0755 "$tmp"
as_user=()
if [ "$(id -u)" = 0 ]; then as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups); fi
status=0
"${as_user[@]}" "$sim" --dir "$tmp/read-only" </dev/null >"$tmp/out" 2>"$tmp/err" || status=$?
[ "$status" = 2 ] || fail "a read-only folder: exit status $status"
[ "$(cat "$tmp/err")" = "quizlark-sim: cannot write in $tmp/read-only (Permission denied): the bot saves its players there after every correct answer; let its user write there" ] ||
  fail "a read-only folder: $(cat "$tmp/err")"

# A data file that is no regular file: a link to /dev/zero held the sim at
# start-up, and a FIFO would.
mkdir "$tmp/zero" "$tmp/fifo"
zero=$(cd "$tmp/zero" && pwd -P)
fifo=$(cd "$tmp/fifo" && pwd -P)
ln -s /dev/zero "$zero/triviaquestions.txt"
mkfifo "$fifo/triviausers.txt"
whole="not a regular file: the plug-in reads each of its three files whole at start-up; put a plain file there, or none"
expect 2 "$zero/triviaquestions.txt is a link to /dev/zero, a character device, $whole" --dir "$zero"
expect 2 "$fifo/triviausers.txt is a FIFO, $whole" --dir "$fifo"

expect 2 "cannot work in $tmp/absent: No such file or directory" --dir "$tmp/absent"
expect 2 "unknown option --frobnicate" --frobnicate
expect 2 "unknown option -x" -x
expect 2 'unexpected argument "Room" (options start with --; a file name with a blank needs quotes)' --dir "$work" Room
expect 2 'unexpected argument "--" (options start with --; a file name with a blank needs quotes)' --
expect 2 "--dir needs a value, not the option --trace" --dir --trace
expect 2 "--dir needs a value, not the option --bots=3" --dir --bots=3
expect 2 "--script needs a value that does not start with --" --script=--trace
expect 2 "--dir needs a value" --dir
expect 2 "--trace takes no value" --trace=yes
grep -q '^Usage: quizlark-sim' "$tmp/err" || fail "a wrong command line without the usage"
for date in 2026-02-29 2026-13-01 2026-5-04 1969-12-31 yesterday; do
  expect 2 "--start takes a date such as 2026-01-05 (YYYY-MM-DD)" --start "$date" --script /dev/null
done
expect 2 "--start needs --script or --speed: the real clock cannot be moved" --start 2026-05-04
expect 2 "--history and --no-history exclude each other" --history h.jsonl --no-history --script /dev/null
expect 2 "--no-history takes no value" --no-history=yes
for every in 0 86401 1.5; do
  expect 2 "--board-every takes a number of seconds from 1 to 86400" --board-every "$every" --script /dev/null
done
for every in 1 86400; do
  XDG_DATA_HOME="$tmp/data" "$sim" --board-every "$every" --script /dev/null >"$tmp/out" 2>&1 ||
    fail "--board-every $every: exit status $?"
done

# The history begins beside the users file, with the scores it holds; a
# file named on the command line is found from where the sim started.
mkdir "$tmp/kept"
printf 'name=Quizlark\r\n' >"$tmp/kept/quizlark.cfg"
printf 'Ann 1 3 0\r\n' >"$tmp/kept/triviausers.txt"
began='"kind":"set","player":"Ann","score":3,"was":0}'
(cd "$tmp" && "$sim" --dir kept --script /dev/null --no-history >"$tmp/out" 2>&1) || fail "--no-history: exit status $?"
[ ! -e "$tmp/kept/quizlark-history.jsonl" ] || fail "--no-history kept a history"
(cd "$tmp" && "$sim" --dir kept --script /dev/null --history elsewhere.jsonl >"$tmp/out" 2>&1) ||
  fail "--history: exit status $?"
grep -qF "$began" "$tmp/elsewhere.jsonl" 2>/dev/null || fail "--history elsewhere.jsonl: $(cat "$tmp/out")"
[ ! -e "$tmp/kept/quizlark-history.jsonl" ] || fail "--history FILE also kept one in the folder"
"$sim" --dir "$tmp/kept" --script /dev/null --start 2026-05-04 >"$tmp/out" 2>&1 || fail "a history by default: exit status $?"
[ "$(cat "$tmp/kept/quizlark-history.jsonl" 2>/dev/null)" = "{\"v\":1,\"time\":\"2026-05-04T00:00:00.000Z\",$began" ] ||
  fail "the history by default: $(cat "$tmp/kept/quizlark-history.jsonl" "$tmp/out")"

# A leap day and the first day the clock knows start the replay on that day.
printf '@0 Ann: hello\n' >"$tmp/hello.txt"
for date in 2028-02-29 1970-01-01; do
  XDG_DATA_HOME="$tmp/data" "$sim" --start "$date" --script "$tmp/hello.txt" --dir "$work" >"$tmp/out" 2>&1 ||
    fail "--start $date: exit status $?"
  grep -q '<Ann> hello' "$tmp/out" || fail "--start $date: the script did not play"
done
exit $failed
