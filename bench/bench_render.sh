#!/usr/bin/env bash
# Rendered frames of the cabin during boarding at 1280x720 under software GL (llvmpipe in a
# virtual X server): median and 99th percentile frame time, start to first frame, resident
# memory in flight. Skipped, saying so, when no X server can be started.
set -uo pipefail
game=${1:?usage: bench_render GAME CONTENT}
content=${2:?usage: bench_render GAME CONTENT}
if [[ ! -x "$game" ]]; then
  echo "bench_render: render figures skipped: the desktop game was not built" >&2
  exit 0
fi
if ! command -v xvfb-run >/dev/null 2>&1; then
  echo "bench_render: render figures skipped: no Xvfb to start an X server with (scripts/deps.sh desktop)" >&2
  exit 0
fi
store=$(mktemp -d)
trap 'rm -rf "$store"' EXIT
# 10 s of boarding first, then 600 timed frames.
run() {
  LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -s "-screen 0 1280x720x24" \
    "$@" "$game" --scene Gameplay --size ${TTU_BENCH_SIZE:-1280x720} --after-frames 600 --bench 600 --seed 1 \
    --store "$store/store.sqlite" --content "$content" 2>/dev/null
}
run
# The same frames with the game held to two cores (a phone's big cores, a shared machine): the
# software driver draws on as many threads as it is given.
if command -v taskset >/dev/null 2>&1 && [[ $(nproc) -ge 2 ]]; then
  rm -f "$store/store.sqlite"
  run env LP_NUM_THREADS=2 taskset -c 0,1 | sed -n 's/^render_frame_median_ms: /render_frame_median_ms_2cores: /p'
else
  echo "bench_render: the two-core figure skipped: no taskset to hold the game to two cores" >&2
fi
