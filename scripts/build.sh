#!/usr/bin/env bash
# Configures and builds into BUILD_DIR (default build/). TINTWELL_SANITIZE=1 and
# TINTWELL_WERROR=1 in the environment turn on the sanitizers and warnings-as-errors;
# TINTWELL_SDL=0 builds without the SDL back end, TINTWELL_BENCH=0 without the benchmarks.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
build=${BUILD_DIR:-$root/build}
san=${TINTWELL_SANITIZE:-0}
werror=${TINTWELL_WERROR:-0}
sdl=${TINTWELL_SDL:-1}
bench=${TINTWELL_BENCH:-1}
gen=()
command -v ninja >/dev/null && gen=(-G Ninja)
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$build" "${gen[@]}" \
    -DTINTWELL_SANITIZE=$([ "$san" = 1 ] && echo ON || echo OFF) \
    -DTINTWELL_WERROR=$([ "$werror" = 1 ] && echo ON || echo OFF) \
    -DTINTWELL_SDL=$([ "$sdl" = 0 ] && echo OFF || echo ON) \
    -DTINTWELL_BENCH=$([ "$bench" = 0 ] && echo OFF || echo ON)
fi
cmake --build "$build" -j "$(nproc)"
