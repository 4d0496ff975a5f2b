# Shared by the project's scripts: package checks and the build of a preset.
# shellcheck shell=bash

QUIZLARK_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
APT_UPDATED=${APT_UPDATED:-}

# need_packages PACKAGE...: installs the missing Debian packages when run as
# root; otherwise names them and fails.
need_packages() {
  local missing=()
  local package
  for package in "$@"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
      missing+=("$package")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  if [ "$(id -u)" -ne 0 ]; then
    echo "Missing Debian packages: ${missing[*]}" >&2
    echo "Install them with: sudo apt-get install -y ${missing[*]}" >&2
    return 1
  fi
  case " ${missing[*]} " in
    *:i386*) dpkg --print-foreign-architectures | grep -q i386 || { dpkg --add-architecture i386; APT_UPDATED=; } ;;
  esac
  if [ -z "$APT_UPDATED" ]; then
    apt-get update -qq
    APT_UPDATED=1
  fi
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}

# build_preset NAME: configures (once) and builds a CMake preset.
build_preset() {
  local preset=$1
  (cd "$QUIZLARK_ROOT" &&
    { [ -f "build/$preset/CMakeCache.txt" ] || cmake --preset "$preset" >/dev/null; } &&
    cmake --build --preset "$preset" -j "$(nproc)")
}

# step TEXT: a heading in the test output.
step() { printf '\n== %s\n' "$*"; }
