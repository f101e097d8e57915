#!/usr/bin/env bash
# Flies one flight with the autopilot in the desktop game's window under a virtual X server, and
# checks that it lands, the money adds up, and the flight went frame for frame as in the headless
# game with the same seed (the same tasks finished at the same game times, the same money).
#   desktop_autopilot.sh GAME HEADLESS CONTENT
# Exits 77 (skipped) when no virtual X server is installed.
set -uo pipefail
game=$1 headless=$2 content=$3
if ! command -v xvfb-run >/dev/null 2>&1 || ! command -v Xvfb >/dev/null 2>&1; then
  echo "desktop autopilot test skipped: Xvfb is not installed (scripts/deps.sh desktop installs it)"
  exit 77
fi
# The software GL driver keeps a few small allocations to the end of the process; a sanitizer
# build reports them as leaks of ours (the headless run beside it keeps the check).
game_asan="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$headless" --autopilot --flights 1 --seed 3 --content "$content" >"$work/headless.log" 2>&1 ||
  { cat "$work/headless.log"; echo "the headless autopilot failed"; exit 1; }
# At the headless game's screen size: the crosshair's place is rounded to the pixel, so at another
# size its ray may pass the other side of an edge (a passenger's shoulder) now and then.
ASAN_OPTIONS=$game_asan LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -s "-screen 0 1280x720x24" \
  "$game" --autopilot --flights 1 --seed 3 --size 1280x720 --quality 0 --steps-per-frame 8 \
  --content "$content" >"$work/desktop.log" 2>&1
status=$?
cat "$work/desktop.log"
[[ $status -eq 0 ]] || { echo "the desktop autopilot exited with $status"; exit 1; }
grep -q "All 1 flights landed and the money adds up" "$work/desktop.log" || { echo "no landing was reported"; exit 1; }
# The flight as a player would tell it; the log lines about windows, sound and start-up differ.
story() { grep -E '^(Task|Flight|Money|Autopilot:|Next flight)' "$1"; }
diff <(story "$work/headless.log") <(story "$work/desktop.log") >"$work/diff.txt" ||
  { echo "the desktop flight went otherwise than the headless one:"; cat "$work/diff.txt"; exit 1; }
echo "desktop autopilot: one flight landed, the same as headless ($(story "$work/desktop.log" | wc -l) lines)"
