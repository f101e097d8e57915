#!/usr/bin/env bash
# Runs the desktop game under a virtual X server, takes a screenshot and checks it.
#   desktop_smoke.sh GAME CHECKER CONTENT OUT.png SCENE FRAMES [checks...]
# Exits 77 (skipped) when no virtual X server is installed.
set -uo pipefail
game=$1 checker=$2 content=$3 out=$4 scene=$5 frames=$6
shift 6
if ! command -v xvfb-run >/dev/null 2>&1 || ! command -v Xvfb >/dev/null 2>&1; then
  echo "desktop smoke test skipped: Xvfb is not installed (scripts/deps.sh desktop installs it)"
  exit 77
fi
rm -f "$out"
# The software GL driver keeps a few small allocations to the end of the process; a sanitizer
# build reports them as leaks of ours. Our own leaks are caught by the unit and game tests.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
store=$(mktemp -d)
trap 'rm -rf "$store"' EXIT
LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -s "-screen 0 1280x720x24" \
  "$game" --size "${TTU_WINDOW_SIZE:-1280x720}" --quality "${TTU_QUALITY:-2}" --scene "$scene" --screenshot "$out" --after-frames "$frames" --seed 1 \
  --store "$store/store.sqlite" --content "$content" || { echo "the game exited with $?"; exit 1; }
[[ -s "$out" ]] || { echo "no screenshot was written to $out"; exit 1; }
exec "$checker" "$out" "$@"
