#!/usr/bin/env bash
# Checks that includes point down the layers only:
#   engine -> (nothing above it); kit -> engine; ads -> engine; game -> kit, ads, engine; app -> all.
# Prints one line per include that points up or sideways and exits 1 when there is any.
#   scripts/check_layers.sh [ROOT]     check the tree at ROOT (default: this repository)
#   scripts/check_layers.sh --self-test   check that a misplaced include is caught
set -euo pipefail

allowed_for() {
  case "$1" in
    engine) echo "engine" ;;
    kit) echo "engine kit" ;;
    ads) echo "engine ads" ;;
    game) echo "engine kit ads game" ;;
    app) echo "engine kit ads game app" ;;
  esac
}

check() {
  local root=$1 bad=0 layer file line target
  for layer in engine kit ads game app; do
    [[ -d $root/$layer ]] || continue
    local allowed
    allowed=" $(allowed_for "$layer") "
    while IFS= read -r hit; do
      file=${hit%%:*}
      line=${hit#*:}
      line=${line%%:*}
      target=$(sed -n "${line}p" "$file" | sed -E 's/^[[:space:]]*#[[:space:]]*include[[:space:]]+"([a-z_]+)\/.*/\1/')
      case "$target" in engine|kit|ads|game|app) ;; *) continue ;; esac
      if [[ $allowed != *" $target "* ]]; then
        echo "layers: ${file#"$root"/}:$line includes $target/ from $layer/ (only ${allowed# } may be included)"
        bad=1
      fi
    done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]+"[a-z_]+/' "$root/$layer" \
               --include='*.h' --include='*.cpp' --include='*.hpp' --include='*.inl' | cut -d: -f1,2)
  done
  return $bad
}

if [[ ${1:-} == --self-test ]]; then
  tmp=$(mktemp -d)
  trap 'rm -rf "$tmp"' EXIT
  mkdir -p "$tmp/kit/hud" "$tmp/game" "$tmp/engine"
  printf '#include "engine/core/world.h"\n#include "kit/hud/a.h"\n' > "$tmp/kit/hud/a.cpp"
  printf '#include "kit/hud/a.h"\n#include "ads/x.h"\n' > "$tmp/game/ok.cpp"
  if ! out=$(check "$tmp"); then echo "layers self-test: a clean tree was refused: $out"; exit 1; fi
  printf '#include "engine/core/world.h"\n  #include "game/flight/flight_manager.h"\n' > "$tmp/kit/hud/bad.cpp"
  printf '#include "kit/hud/a.h"\n' > "$tmp/engine/up.h"
  if out=$(check "$tmp"); then echo "layers self-test: includes pointing up were not caught"; exit 1; fi
  grep -q 'kit/hud/bad.cpp:2 includes game/ from kit/' <<<"$out" || { echo "layers self-test: kit -> game not named: $out"; exit 1; }
  grep -q 'engine/up.h:1 includes kit/ from engine/' <<<"$out" || { echo "layers self-test: engine -> kit not named: $out"; exit 1; }
  echo "layers self-test: clean tree passed, 2 includes pointing up caught"
  exit 0
fi

root=${1:-$(cd "$(dirname "$(readlink -f "$0")")/.." && pwd)}
if check "$root"; then echo "layers: every include points down"; else exit 1; fi
