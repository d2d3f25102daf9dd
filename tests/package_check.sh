#!/bin/sh
# Makes the Debian package of the build in BUILD_DIR ($1) in a temporary folder, checks what it
# says of itself and what it holds, unpacks it into a scratch root and starts the game from there
# headless until it has drawn the menu. $2 is "sdl" for a build with the SDL back end, whose
# package needs the SDL family, or "headless".
set -eu
build=$1
kind=${2:-sdl}
dest=$(mktemp -d)
trap 'rm -rf "$dest"' EXIT
(cd "$dest" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$dest/out" >"$dest/cpack.log" 2>&1) ||
  { cat "$dest/cpack.log"; exit 1; }
deb=$(find "$dest/out" -maxdepth 1 -name 'tintwell_*.deb')
[ -n "$deb" ] || { echo "no package made"; cat "$dest/cpack.log"; exit 1; }

dpkg-deb -I "$deb" >"$dest/info"
field() {
  grep -q "^ $1" "$dest/info" || { echo "package info lacks $1"; cat "$dest/info"; exit 1; }
}
field 'Package: tintwell'
field 'Section: games'
field 'Version: [0-9]'
field 'Maintainer: .*<.*@.*>'
field 'Depends: .*libstdc++6'
if [ "$kind" = sdl ]; then
  for lib in libsdl2-2.0-0 libsdl2-image-2.0-0 libsdl2-ttf-2.0-0 libsdl2-mixer-2.0-0; do
    field "Depends: .*$lib"
  done
fi

# Names after the mode, owner, size, date and time (some asset names hold spaces).
dpkg-deb -c "$deb" | sed -E 's/^([^ ]+ +){5}//' >"$dest/contents"
for f in usr/bin/tintwell usr/share/applications/tintwell.desktop \
         usr/share/tintwell/assets/calibrib.ttf usr/share/tintwell/assets/bg_1.png \
         usr/share/tintwell/assets/2x/bg_1.png usr/share/tintwell/assets/3x/bg_1.png; do
  grep -qx "\./$f" "$dest/contents" || { echo "not in the package: $f"; exit 1; }
done
for size in 48 64 128 192 256 512; do
  grep -qx "\./usr/share/icons/hicolor/${size}x$size/apps/tintwell.png" "$dest/contents" ||
    { echo "not in the package: the ${size}px icon"; exit 1; }
done
# Only what the game installs: nothing of the build tree or the test programs.
if grep -v '^\./usr/\(bin/tintwell\|share/\(tintwell\|applications\|icons\)\)\(/\|$\)' "$dest/contents" |
   grep -vx '\./\|\./usr/\|\./usr/bin/\|\./usr/share/'; then
  echo "the package holds more than the game"
  exit 1
fi

dpkg -x "$deb" "$dest/root"
# Only the SDL back end draws shots; a headless-only game still runs the menu.
if [ "$kind" = sdl ]; then
  printf 'wait 3\nshot %s\nquit\n' "$dest/menu.png" >"$dest/script"
else
  printf 'wait 3\nquit\n' >"$dest/script"
fi
"$dest/root/usr/bin/tintwell" --headless --data-dir "$dest/data" --script "$dest/script" \
  --log "$dest/log"
if grep -q 'missing' "$dest/log"; then
  cat "$dest/log"
  exit 1
fi
grep -q 'isLvlOpen\[0\]=1' "$dest/log"
if [ "$kind" = sdl ] &&
   [ "$(head -c 8 "$dest/menu.png" | od -An -tx1 | tr -d ' \n')" != 89504e470d0a1a0a ]; then
  echo "the menu shot is not a PNG"
  exit 1
fi
