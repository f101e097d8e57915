#!/usr/bin/env bash
# Draws the task list's icons (content/textures/task_*.png) and the shop's pictures: a white sign
# on a rounded tile.
# Needs ImageMagick and the DejaVu fonts (scripts/deps.sh installs both).
set -euo pipefail
cd "$(dirname "$(readlink -f "$0")")/.."
out=content/textures
icon() {  # name, sign, tile colour
  convert -size 64x64 xc:none -fill "$3" -draw "roundrectangle 2,2 61,61 14,14" \
    -font DejaVu-Sans-Bold -pointsize 38 -fill white -gravity center -annotate +0+2 "$2" \
    -strip "$out/$1.png"
}
icon task_report    "⚓" "#c27a2f"
icon task_bag       "⇧" "#2f7dd6"
icon task_belts     "⚑" "#e0a020"
icon task_bins      "☰" "#2f7dd6"
icon task_clean     "✦" "#17a3a3"
icon task_coffee    "☕" "#a0612d"
icon task_doors     "⌂" "#6b5bd6"
icon task_galley    "♨" "#d6612f"
icon task_landing   "⇩" "#3a6fa5"
icon task_lavatory  "♻" "#17a3a3"
icon task_magazines "✉" "#c24f8a"
icon task_repair    "⚒" "#8a6a3a"
icon task_safety    "⚠" "#e0a020"
icon task_takeoff   "✈" "#3a6fa5"
icon task_welcome   "☺" "#3aa55d"
# A finished row's picture.
icon task_tick      "✔" "#2e9e4a"
# The shop's pictures: its two counters and the things the seller offers.
icon inventory_icon  "▣" "#4a6fa5"
icon experience_icon "★" "#8a5bd6"
icon decor_palm      "♣" "#3f8f4f"
icon decor_lamp      "☼" "#d6a02f"
icon decor_rack      "▤" "#8a5a3a"
icon decor_vase      "✿" "#d64f6f"
icon poster_beach    "☀" "#2fa0d6"
icon poster_map      "✈" "#3a6fa5"
