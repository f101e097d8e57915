#!/usr/bin/env bash
# The long soak: the headless autopilot flies many flights for each of several seeds and every
# run must land all of them with the money adding up. Too long for the test suite (a hundred
# flights take about twenty seconds a seed); run it before a release or after a change to the
# flight, the items or the physics.
#   scripts/soak.sh [FLIGHTS] [SEED...]     defaults: 100 flights, seeds 1 to 7
# Builds the release game in build/release first (TTU_JOBS caps the build's and the runs' jobs).
# Prints one line per seed (its result and the run's summary) and the log of any run that
# failed; exits non-zero when any seed failed.
set -euo pipefail
cd "$(dirname "$(readlink -f "$0")")/.."

flights=${1:-100}
shift || true
seeds=("$@")
[[ ${#seeds[@]} -gt 0 ]] || seeds=(1 2 3 4 5 6 7)
jobs=${TTU_JOBS:-$(nproc)}

scripts/build.sh build/release -DCMAKE_BUILD_TYPE=Release -DTTU_TESTS=OFF >&2
game=build/release/app/tray_tables_up_headless

logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT

running=0
for seed in "${seeds[@]}"; do
  ( "$game" --headless --autopilot --flights "$flights" --seed "$seed" >"$logs/$seed.log" 2>&1
    echo $? >"$logs/$seed.rc" ) &
  running=$((running + 1))
  if [[ $running -ge $jobs ]]; then
    wait -n
    running=$((running - 1))
  fi
done
wait

status=0
for seed in "${seeds[@]}"; do
  rc=$(cat "$logs/$seed.rc")
  landed=$(grep -oE '^Run: [0-9]+ flights landed' "$logs/$seed.log" | grep -oE '[0-9]+' | tail -n 1 || true)
  money=$(grep -E '^Run: ' "$logs/$seed.log" | grep -oE 'money [0-9]+ \([^)]*\)' | tail -n 1 || true)
  verdict=$(tail -n 1 "$logs/$seed.log")
  echo "seed $seed: ${landed:-0} of $flights flights landed, $money: $verdict"
  if [[ $rc != 0 ]]; then
    status=1
    echo "--- seed $seed, the end of its log:" >&2
    tail -n 30 "$logs/$seed.log" >&2
  fi
done
exit "$status"
