#!/usr/bin/env bash
# Makes sure the Debian packages the project needs are installed.
#   scripts/deps.sh [build] [desktop] [fuzz]   (no argument: build and desktop)
# Quiet and quick when everything is present. As root the missing packages are installed;
# otherwise the exact install command is printed and the script fails.
set -euo pipefail

# Compilers (g++ and clang; CI builds with both), build tools and the libraries the engine, the tests and the benchmarks link.
build_packages=(
  build-essential clang cmake ninja-build pkg-config ccache
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  libsqlite3-dev nlohmann-json3-dev libbullet-dev librecast-dev
  libcurl4-openssl-dev libcpp-httplib-dev libstb-dev libssl-dev libtinygltf-dev
  libfreetype-dev fonts-dejavu-core
)
# The desktop game (window, OpenGL, sound, notifications, touch screens) and its smoke tests, which run
# under a virtual X server with software GL and compare screenshots.
desktop_packages=(
  libglfw3-dev libepoxy-dev libgl-dev libopenal-dev libnotify-dev libespeak-ng-dev libxi-dev
  xvfb xauth mesa-utils libgl1-mesa-dri imagemagick
)

# The fuzz targets (fuzz/run only): clang and its libFuzzer and sanitizer runtimes.
fuzz_packages=(
  clang libclang-rt-14-dev
)

groups=("$@")
[[ ${#groups[@]} -gt 0 ]] || groups=(build desktop)

wanted=()
for group in "${groups[@]}"; do
  case "$group" in
    build)   wanted+=("${build_packages[@]}") ;;
    desktop) wanted+=("${desktop_packages[@]}") ;;
    fuzz)    wanted+=("${fuzz_packages[@]}") ;;
    *) echo "deps: unknown package group '$group' (known: build, desktop, fuzz)" >&2; exit 2 ;;
  esac
done

if ! command -v dpkg-query >/dev/null 2>&1; then
  echo "deps: dpkg-query not found; this script expects Debian 12 (install these by hand: ${wanted[*]})" >&2
  exit 1
fi

# One dpkg-query call for all of them; unknown packages are simply absent from its output.
installed=" $({ dpkg-query -W -f='${Package} ${db:Status-Status}\n' "${wanted[@]}" 2>/dev/null || true; } \
  | awk '$2 == "installed" { print $1 }' | tr '\n' ' ') "
missing=()
for package in "${wanted[@]}"; do
  [[ "$installed" == *" $package "* ]] || missing+=("$package")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "deps: missing packages: ${missing[*]}" >&2
if [[ "$(id -u)" -ne 0 ]]; then
  echo "deps: not running as root; install them with:" >&2
  echo "sudo apt-get update && sudo apt-get install -y --no-install-recommends ${missing[*]}"
  exit 1
fi

export DEBIAN_FRONTEND=noninteractive
apt-get update && apt-get install -y --no-install-recommends "${missing[@]}"
