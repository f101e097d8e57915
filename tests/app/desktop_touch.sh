#!/usr/bin/env bash
# The window's touch reader under a virtual X server, which has the X Input extension but no
# touch screen: the game starts, says once that the mouse plays the on-screen controls, draws
# the menu and exits cleanly.
#   desktop_touch.sh GAME CONTENT
# Exits 77 (skipped) when no virtual X server is installed, or the game reads no touch screens.
set -uo pipefail
game=$1 content=$2
if ! command -v xvfb-run >/dev/null 2>&1 || ! command -v Xvfb >/dev/null 2>&1; then
  echo "desktop touch test skipped: Xvfb is not installed (scripts/deps.sh desktop installs it)"
  exit 77
fi
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -s "-screen 0 1280x720x24" \
  "$game" --scene MainMenu --screenshot "$work/menu.png" --after-frames 10 --seed 1 \
  --store "$work/store.sqlite" --content "$content" >"$work/out.txt" 2>&1
status=$?
cat "$work/out.txt"
[[ $status -eq 0 ]] || { echo "the game exited with $status"; exit 1; }
if grep -qx 'Touch input: this build reads no touch screens; the mouse plays the on-screen controls' "$work/out.txt"; then
  echo "desktop touch test skipped: the game was built without libXi (scripts/deps.sh desktop installs it)"
  exit 77
fi
lines=$(grep -c '^Touch input: ' "$work/out.txt")
[[ $lines -eq 1 ]] || { echo "expected one touch input line, got $lines"; exit 1; }
grep -qx 'Touch input: no touch screen found; the mouse plays the on-screen controls' "$work/out.txt" ||
  { echo "the touch reader did not say that no touch screen is present"; exit 1; }
if grep -E '^(error|warning): (window|Touch)' "$work/out.txt"; then
  echo "the window or the touch reader reported a fault"
  exit 1
fi
[[ -s "$work/menu.png" ]] || { echo "no frame was drawn"; exit 1; }
echo "touch reader started cleanly with no touch screen"
