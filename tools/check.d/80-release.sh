#!/usr/bin/env bash
# What a release ships, used as an operator uses it: tools/release writes
# dist/; each package holds exactly its listed files; the .deb is installed,
# played, its unit verified, and removed; the archive is unpacked and played;
# the zip is unpacked and run under 32-bit Wine.
set -euo pipefail
source "$(dirname "$0")/../lib.sh"
cd "$QUIZLARK_ROOT"

need_packages systemd man-db unzip wine wine32:i386
tools/release >/dev/null
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build/release-linux/CMakeCache.txt)
deb=dist/quizlark_${version}_amd64.deb
archive=dist/quizlark-$version-linux-x86_64.tar.gz
zip=dist/quizlark-$version-win32.zip

work=$(mktemp -d)
installed=
cleanup() {
  [ -z "$installed" ] || dpkg --purge quizlark >/dev/null 2>&1 || true
  WINEPREFIX="$work/prefix" wineserver -k 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "release: $*" >&2; exit 1; }

(cd dist && sha256sum --quiet -c SHA256SUMS) || fail "SHA256SUMS does not match dist/"
[ "$(ls dist | sort)" = "$(printf '%s\n' "${deb#dist/}" "${archive#dist/}" "${zip#dist/}" SHA256SUMS | sort)" ] ||
  fail "dist/ holds $(ls dist | tr '\n' ' ')"

# The files each package must hold, and nothing else.
packs=$(cd examples && ls packs/*.txt 2>/dev/null || true)
linux_files=$(
  printf '%s\n' bin/quizlark-admin bin/quizlark-host bin/quizlark-sim \
    lib/quizlark/libquizlark-platform.so lib/quizlark/quizlark.so lib/quizlark/quizlark-admin \
    lib/quizlark/quizlark-host lib/quizlark/quizlark-sim \
    lib/quizlark/examples/triviaquestions.txt lib/quizlark/examples/quizlark.cfg \
    lib/systemd/system/quizlark-host@.service share/doc/quizlark/README.md \
    share/doc/quizlark/CHANGELOG.md share/man/man1/quizlark-admin.1.gz \
    share/man/man1/quizlark-host.1.gz share/man/man1/quizlark-sim.1.gz
  for doc in docs/*.md; do echo "share/doc/quizlark/$doc"; done
  for pack in $packs; do echo "lib/quizlark/examples/$pack"; done)
windows_files=$(
  printf '%s\n' quizlark.dll quizlark-admin.exe triviaquestions.txt quizlark.cfg README.txt \
    licences/gcc-runtime.txt licences/GPL-3.txt licences/mingw-w64.txt
  echo "$packs")
same_files() {  # WHAT EXPECTED LISTED
  diff <(grep . <<<"$2" | sort) <(grep . <<<"$3" | sort) >&2 || fail "$1: not the listed files (< wanted, > shipped)"
}
same_files "$deb" "$(sed 's|^|usr/|' <<<"$linux_files")" \
  "$(dpkg -c "$deb" | grep -v '^d' | awk '{print $6}' | sed 's|^\./||')"
top=quizlark-$version-linux-x86_64
same_files "$archive" "$(sed "s|^|$top/|" <<<"$linux_files")" "$(tar tzf "$archive" | grep -v '/$')"
same_files "$zip" "$windows_files" "$(unzip -Z1 "$zip" | grep -v '/$')"
echo "contents: as listed"

# Every program finds its libraries beside itself, never in the build tree.
tar xzf "$archive" -C "$work"
for elf in "$work/$top"/lib/quizlark/*; do
  [ -f "$elf" ] && [ ! -L "$elf" ] || continue
  runpath=$(readelf -d "$elf" | sed -n 's/.*(RUNPATH).*\[\(.*\)\]/\1/p')
  [ -z "$runpath" ] || [ "$runpath" = '$ORIGIN' ] || fail "$(basename "$elf") has the run path $runpath"
done

# bot_start BIN_DIR STARTER HOME: the bot's start as an operator meets it: a
# new folder gets the questions shipped beside the program, a second bot on
# it is refused (status 4), and so is a wrong option (status 2).
bot_start() {
  local bin=$1 starter=$2 bot=$3/bot status=0
  mkdir "$bot"
  QUIZLARK_PASSWORD=unused "$bin/quizlark-host" --server 127.0.0.1:1 --account QuizBot \
    --channel Trivia --dir "$bot" --starter-files >"$bot.log" 2>&1 &
  local host=$!
  for _ in $(seq 100); do grep -q 'connecting to' "$bot.log" && break; sleep 0.1; done
  cmp -s "$bot/triviaquestions.txt" "$starter" || fail "$bin/quizlark-host --starter-files: $(cat "$bot.log")"
  grep -q '\[host\] quizlark.cfg names the account QuizBot' "$bot.log" || fail "$bin/quizlark-host: $(cat "$bot.log")"
  "$bin/quizlark-sim" --dir "$bot" </dev/null >/dev/null 2>"$bot.refused" || status=$?
  [ "$status" = 4 ] && grep -qF "another Quizlark (process $host) uses $bot;" "$bot.refused" ||
    fail "a second bot on one folder: status $status, $(cat "$bot.refused")"
  kill "$host"
  wait "$host" || fail "$bin/quizlark-host did not stop cleanly on SIGTERM"
  status=0
  "$bin/quizlark-host" --frobnicate 2>"$bot.refused" || status=$?
  [ "$status" = 2 ] && grep -q '^quizlark-host: unknown option --frobnicate$' "$bot.refused" ||
    fail "$bin/quizlark-host --frobnicate: status $status, $(cat "$bot.refused")"
}

# play BIN_DIR STARTER: a short game from an empty directory; the plug-in
# loads the starter questions, as many as quizlark-admin counts, and someone scores.
play() {
  local bin=$1 starter=$2 home
  home=$(mktemp -d "$work/home.XXXXXX")
  printf '@0 /trivia on\n@300\n/trivia off\n@301\n' >"$home/game.txt"
  local loaded transcript
  loaded=$("$bin/quizlark-admin" check-questions "$starter" | tail -1)
  transcript=$(cd "$home" && env -i PATH=/usr/bin:/bin HOME="$home" "$bin/quizlark-sim" --script game.txt --bots 3)
  grep -qxF "[00:00:00] console: $loaded" <<<"$transcript" || fail "$bin/quizlark-sim did not say $loaded"
  grep -q 'The answer was: .* (Points: [0-9]* Score: [0-9]* Rank: #1)' <<<"$transcript" ||
    fail "$bin/quizlark-sim: nobody scored"
  local dir
  dir=$(sed -n 's/^\[00:00:00\] sim: working in //p' <<<"$transcript")
  [[ $dir == "$home"/* && -s $dir/triviausers.txt ]] || fail "$bin/quizlark-sim kept no scores in its directory"
  "$bin/quizlark-host" --help | grep -q '^usage: quizlark-host ' || fail "$bin/quizlark-host --help"
  bot_start "$bin" "$starter" "$home"
  for program in quizlark-host quizlark-sim quizlark-admin; do
    [ "$("$bin/$program" --version)" = "$program $version" ] || fail "$bin/$program --version"
  done
  echo "$bin: a game played ($loaded), a bot started and a second refused, --help and --version"
}

# The Debian package, installed on this machine. One check at a time may
# hold it installed; dpkg's own lock may be held by another install.
dpkg_retrying() {
  local attempt output
  for attempt in $(seq 60); do
    output=$(dpkg "$@" 2>&1) && return 0
    grep -q 'lock' <<<"$output" || { echo "$output" >&2; return 1; }
    sleep 2
  done
  echo "$output" >&2
  return 1
}
if [ "$(id -u)" -ne 0 ]; then
  echo "$deb: not installed (dpkg -i needs root)"
else
  exec 9>/tmp/quizlark-release-check.lock
  flock 9
  installed=1  # from here on, a failure removes the package again
  dpkg_retrying -i "$deb" || fail "dpkg -i $deb"
  play /usr/bin /usr/lib/quizlark/examples/triviaquestions.txt
  # Any remark at all (an unknown key is only a warning) fails.
  remarks=$(systemd-analyze verify /usr/lib/systemd/system/quizlark-host@.service 2>&1) &&
    [ -z "$remarks" ] || fail "systemd-analyze verify quizlark-host@.service: $remarks"
  # systemd's own rating of the sandbox, from 0 (tight) to 100: keep it tight.
  systemd-analyze security --offline=yes --threshold=20 --no-pager \
    /usr/lib/systemd/system/quizlark-host@.service >/dev/null ||
    fail "quizlark-host@.service: the sandbox got looser (systemd-analyze security)"
  # Restarts stop at what does not mend by itself; an unpacked archive's
  # unit needs only its ExecStart= changed.
  unit=/usr/lib/systemd/system/quizlark-host@.service
  grep -qx 'RestartPreventExitStatus=2 3 4' "$unit" || fail "$unit: restarts after a refused login or a held folder"
  [ "$(grep -v '^#' "$unit" | grep -c '/usr/')" = 1 ] && grep -q '^ExecStart=/usr/bin/' "$unit" ||
    fail "$unit names the install's path outside ExecStart="
  # The board goes where a web server can read it; the history stays on.
  grep -q '^RuntimeDirectory=quizlark-board/%i$' "$unit" && grep -qx 'RuntimeDirectoryMode=0755' "$unit" &&
    grep -q -- ' --board-html %t/quizlark-board/%i/index.html --board-json %t/quizlark-board/%i/board.json ' "$unit" ||
    fail "$unit: the board is not written into a folder a web server can serve"
  ! grep -q -- '--no-history' "$unit" || fail "$unit keeps no history"
  echo "quizlark-host@.service: verified"
  dpkg_retrying --purge quizlark || fail "dpkg --purge quizlark"
  installed=
  [ ! -e /usr/bin/quizlark-host ] && [ ! -e /usr/lib/quizlark ] || fail "files left after removing the package"
  flock -u 9
  echo "$deb: installed, run and removed"
fi

play "$work/$top/bin" "$work/$top/lib/quizlark/examples/triviaquestions.txt"

# The zip under Wine: the tool on its starter file, then the test host with
# the DLL from the zip alone beside it.
unzip -q "$zip" -d "$work/zip"
! grep -qv $'\r$' "$work/zip/README.txt" || fail "README.txt does not end its lines with CR LF"
[ "$(strings -el "$work/zip/quizlark.dll" | grep -x -A1 FileVersion | tail -1)" = "$version" ] ||
  fail "quizlark.dll carries no version resource of $version"
tools/check-dll-exports "$work/zip/quizlark.dll" >/dev/null
# A fresh prefix has no runtime DLLs: the tool runs only if it needs none.
export WINEPREFIX="$work/prefix" WINEARCH=win32 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY
timeout 100 wineboot --init >"$work/wineboot.log" 2>&1 || { cat "$work/wineboot.log" >&2; exit 1; }
checked=$(cd "$work/zip" && timeout 60 wine quizlark-admin.exe check-questions triviaquestions.txt | tr -d '\r') ||
  fail "quizlark-admin.exe check-questions triviaquestions.txt"
[ "$(tail -1 <<<"$checked")" = "$(tail -1 <<<"$("$work/$top/bin/quizlark-admin" check-questions "$work/zip/triviaquestions.txt")")" ] ||
  fail "quizlark-admin.exe counts otherwise: $(tail -1 <<<"$checked")"
mkdir "$work/host"
cp "$work/zip/quizlark.dll" build/release-win32/quizlark_windows_test.exe "$work/host/"
(cd "$work/host" && timeout 100 wine quizlark_windows_test.exe >"$work/windows-host.log" 2>&1) ||
  { cat "$work/windows-host.log" >&2; fail "the Windows test host with the zip's DLL"; }
echo "$zip: quizlark-admin.exe $(tail -1 <<<"$checked"); the test host played with its DLL"
echo "ok (${SECONDS} s)"
