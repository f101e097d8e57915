#!/usr/bin/env bash
# Configures (Ninja) and builds the tree in one build directory with every core.
#   scripts/build.sh BUILD_DIR [cmake -D options...]
# Run from anywhere; paths are relative to the repository root. The build directory is kept
# between runs, so a second build only redoes what changed.
set -euo pipefail
cd "$(dirname "$(readlink -f "$0")")/.."

if [[ $# -lt 1 ]]; then
  echo "usage: scripts/build.sh BUILD_DIR [cmake options...]" >&2
  exit 2
fi
build_dir=$1
shift

# cmake refuses to switch generators in an existing build directory; say what to do instead.
cache="$build_dir/CMakeCache.txt"
if [[ -f "$cache" ]] && ! grep -qx 'CMAKE_GENERATOR:INTERNAL=Ninja' "$cache"; then
  echo "build: $build_dir was configured with another generator; remove it and run again" >&2
  exit 1
fi

# Let checkouts in other folders share the compiler cache.
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$PWD}
export CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-1}

cmake -S . -B "$build_dir" -G Ninja --log-level=WARNING "$@"
# TTU_JOBS caps the parallel jobs (several checkouts building on one machine).
cmake --build "$build_dir" -j "${TTU_JOBS:-$(nproc)}"
