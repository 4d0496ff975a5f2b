#!/usr/bin/env bash
# Runs one test case of quizlark-sim and checks its transcript.
# Usage: run_case.sh SIM CASE_DIR [EXPECTED_LINE...]
#
# A case folder holds script.txt (replayed with --script and --seed 1),
# expected.txt, and optionally the data files of the working directory
# (without them the sim makes a fresh one), `args`, more options on one
# line, and history.txt. Every line of expected.txt, then every
# EXPECTED_LINE, must appear in that order, each within a line of the
# transcript; a line starting with '!' names a text that no transcript line
# may hold; '#' starts a comment. history.txt holds the history the sim
# leaves in its working directory to the same rules.
set -euo pipefail
sim=$1
case=$2
shift 2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

args=(--script "$case/script.txt" --seed 1)
if [ -f "$case/args" ]; then
  read -ra extra <"$case/args"
  args+=("${extra[@]}")
fi
mkdir "$tmp/work"
for file in triviaquestions.txt triviausers.txt quizlark.cfg; do
  if [ -f "$case/$file" ]; then cp "$case/$file" "$tmp/work/"; fi
done
if [ -n "$(ls "$tmp/work")" ]; then args+=(--dir "$tmp/work"); fi

status=0
XDG_DATA_HOME="$tmp/data" "$sim" "${args[@]}" >"$tmp/transcript" 2>&1 || status=$?
{
  cat "$case/expected.txt"
  if [ $# -gt 0 ]; then printf '%s\n' "$@"; fi
} >"$tmp/expected"

# Every wanted line of the file $1 within a line of the file $2, in order,
# and no banned one; says what is missing or unwanted.
holds() {
  awk '
    NR == FNR {
      if ($0 == "" || substr($0, 1, 1) == "#") next
      if (substr($0, 1, 1) == "!") banned[++banned_count] = substr($0, 2)
      else wanted[++wanted_count] = $0
      next
    }
    {
      for (i = 1; i <= banned_count; i++)
        if (index($0, banned[i])) { print "unwanted: " $0; failed = 1 }
      if (found < wanted_count && index($0, wanted[found + 1])) found++
    }
    END {
      if (found < wanted_count) { print "missing (in this order): " wanted[found + 1]; failed = 1 }
      exit failed
    }' "$1" "$2"
}

verdict=0
holds "$tmp/expected" "$tmp/transcript" || verdict=1
if [ -f "$case/history.txt" ]; then
  history=$(ls "$tmp"/work/quizlark-history.jsonl "$tmp"/data/quizlark-sim/session-*/quizlark-history.jsonl 2>/dev/null || true)
  if [ -z "$history" ]; then
    echo "no history in the working directory"
    verdict=1
  elif ! holds "$case/history.txt" "$history"; then
    echo "--- history of $(basename "$case")"
    cat "$history"
    verdict=1
  fi
fi
if [ $status -ne 0 ]; then
  echo "quizlark-sim exited with status $status"
  verdict=1
fi
if [ $verdict -ne 0 ]; then
  echo "--- transcript of $(basename "$case")"
  cat "$tmp/transcript"
fi
exit $verdict
