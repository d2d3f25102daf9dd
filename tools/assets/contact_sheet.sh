#!/usr/bin/env bash
# Lays the built art out on contact sheets for a look by eye (ImageMagick's montage):
#   tools/assets/contact_sheet.sh [ASSET_DIR] [OUT_DIR]
# balls.png shows every style and colour (body with its overlay) on a light and a dark skin;
# ui.png the buttons and pieces; screens.png the full-screen pictures.
set -euo pipefail
dir=${1:-build/assets}
out=${2:-build/contact}
mkdir -p "$out/tmp"
out=$(cd "$out" && pwd) # the montages below run inside the asset folder
balls=()
for s in 1 2 3 4 5 6 7 8 9; do
  for c in $(seq 1 13); do
    convert "$dir/ring_${s}_full_${c}.png" "$dir/ring_${s}_back_${c}.png" -composite "$out/tmp/b_${s}_${c}.png"
    balls+=("$out/tmp/b_${s}_${c}.png")
  done
done
montage -background '#DDE8EE' -geometry 60x60+4+4 -tile 13x "${balls[@]}" "$out/tmp/light.png"
montage -background '#141C30' -geometry 60x60+4+4 -tile 13x "${balls[@]}" "$out/tmp/dark.png"
montage -background '#808080' -geometry +6+6 -tile 2x "$out/tmp/light.png" "$out/tmp/dark.png" "$out/balls.png"
mapfile -t pieces < <(cd "$dir" && ls -- *.png | grep -v -E '^ring_|^bg_[0-9]|^b_lvl_bg|splash|_pop\.png$|^lvl_c_ani|^bg_blank')
(cd "$dir" && montage -background '#7f8c99' -geometry '+6+6' -tile 8x "${pieces[@]}" "$out/ui.png")
mapfile -t screens < <(cd "$dir" && ls -- bg_[0-9].png b_lvl_bg.png portrait*.png *_pop.png)
(cd "$dir" && montage -background '#333' -geometry '256x456+6+6' -tile 6x "${screens[@]}" "$out/screens.png")
rm -rf "$out/tmp"
echo "contact sheets in $out"
