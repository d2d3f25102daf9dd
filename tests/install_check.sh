#!/bin/sh
# Installs the build in BUILD_DIR ($1) into a temporary folder and starts the installed game
# headless: its assets, desktop entry and icons are where a desktop looks, and it draws the menu
# without a missing file.
set -eu
build=$1
dest=$(mktemp -d)
trap 'rm -rf "$dest"' EXIT
cmake --install "$build" --prefix "$dest/usr" >/dev/null
for f in bin/tintwell share/applications/tintwell.desktop share/icons/hicolor/256x256/apps/tintwell.png \
         share/tintwell/assets/calibrib.ttf share/tintwell/assets/3x/bg_1.png; do
  [ -e "$dest/usr/$f" ] || { echo "not installed: $f"; exit 1; }
done
grep -q '^Exec=tintwell$' "$dest/usr/share/applications/tintwell.desktop"
printf 'wait 3\nquit\n' >"$dest/script"
"$dest/usr/bin/tintwell" --headless --data-dir "$dest/data" --script "$dest/script" --log "$dest/log"
if grep -q 'missing' "$dest/log"; then
  cat "$dest/log"
  exit 1
fi
grep -q 'isLvlOpen\[0\]=1' "$dest/log"
