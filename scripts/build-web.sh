#!/usr/bin/env bash
# Builds the browser version of the game into a static site: build-web/site/index.html and the
# files beside it (WEB_BUILD_DIR moves build-web/). Builds the desktop game first (BUILD_DIR,
# default build/) for the assets and icons it draws and the table of the levels' fewest moves it
# works out, and the SDL family for emscripten once (scripts/build-web-deps.sh, cached). TINTWELL_WEB_TESTS=1 also builds the test suite for node.
# TINTWELL_WERROR=1 (as for the desktop build) makes the warnings of our own code errors, here too;
# TINTWELL_WEB_WERROR=0 or 1 sets it for the browser build alone.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
native=${BUILD_DIR:-$root/build}
web=${WEB_BUILD_DIR:-$root/build-web}
"$root/scripts/build.sh"
prefix=$("$root/scripts/build-web-deps.sh" | tail -n1)
source "$root/scripts/web-env.sh"

gen=()
command -v ninja >/dev/null && gen=(-G Ninja)
werror=$([ "${TINTWELL_WEB_WERROR:-${TINTWELL_WERROR:-0}}" = 1 ] && echo ON || echo OFF)
cache=$web/cmake/CMakeCache.txt
fewest=$native/src/puzzle/model/FewestMovesData.cpp
if [ ! -f "$cache" ] || ! grep -q "TINTWELL_WEB_DEPS:PATH=$prefix\$" "$cache"; then
  rm -rf "$web/cmake"
  emcmake cmake -S "$root" -B "$web/cmake" "${gen[@]}" -DCMAKE_BUILD_TYPE=Release \
    -DTINTWELL_WEB_DEPS="$prefix" -DTINTWELL_WEB_ASSETS="$native/assets" \
    -DTINTWELL_WEB_FEWEST_MOVES="$fewest" -DTINTWELL_WERROR=$werror >/dev/null
elif ! grep -q "^TINTWELL_WERROR:BOOL=$werror\$" "$cache" ||
     ! grep -q "^TINTWELL_WEB_FEWEST_MOVES:FILEPATH=$fewest\$" "$cache" ||
     ! grep -q "^TINTWELL_WEB_ASSETS:PATH=$native/assets\$" "$cache"; then
  # Another setting, or another desktop build (BUILD_DIR) whose assets and table the suite under
  # node reads.
  cmake "$web/cmake" -DTINTWELL_WERROR=$werror -DTINTWELL_WEB_FEWEST_MOVES="$fewest" \
    -DTINTWELL_WEB_ASSETS="$native/assets" >/dev/null
fi
# With the tests: everything (the suites and their helpers); without: only the page's program.
targets=(--target tintwell-web)
[ "${TINTWELL_WEB_TESTS:-0}" = 1 ] && targets=()
cmake --build "$web/cmake" -j "$(nproc)" "${targets[@]}"
python3 "$root/scripts/web/make-site.py" --page "$root/src/web/site" --program "$web/cmake" \
  --assets "$native/assets" --icons "$native/icons" --game "$native/src/tintwell" --out "$web/site"
