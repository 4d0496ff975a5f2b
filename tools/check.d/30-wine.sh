#!/usr/bin/env bash
# The Windows DLL on Windows: its export table and imports, then the test host
# loads it under 32-bit Wine, from a folder that holds nothing but the two
# programs, in a fresh Wine prefix, with the real message loop and timers.
# Usage: tools/check.d/30-wine.sh [BUILD_DIR]  (default: the win32 preset, built if need be)
set -euo pipefail
source "$(dirname "$0")/../lib.sh"
cd "$QUIZLARK_ROOT"
if [ $# -gt 0 ]; then
  build=$1
else
  build_preset win32
  build=build/win32
fi

need_packages wine wine32:i386
tools/check-dll-exports "$build/quizlark.dll"

work=$(mktemp -d)
export WINEPREFIX="$work/prefix" WINEARCH=win32 WINEDEBUG=-all
# The host needs neither .NET nor the HTML engine: wineboot skips looking for them.
export WINEDLLOVERRIDES="mscoree,mshtml="
# A message-only window needs no display.
unset DISPLAY WAYLAND_DISPLAY
cleanup() {
  wineserver -k 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

timeout 100 wineboot --init >"$work/wineboot.log" 2>&1 || { cat "$work/wineboot.log" >&2; exit 1; }
mkdir "$work/host"
cp "$build/quizlark.dll" "$build/quizlark_windows_test.exe" "$work/host/"
(cd "$work/host" && timeout 100 wine quizlark_windows_test.exe)
echo "ok (${SECONDS} s)"
