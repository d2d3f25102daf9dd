#!/usr/bin/env bash
# Configures and builds into BUILD_DIR (default build/). TINTWELL_SANITIZE=1 and
# TINTWELL_WERROR=1 in the environment turn on the sanitizers and warnings-as-errors.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
build=${BUILD_DIR:-$root/build}
san=${TINTWELL_SANITIZE:-0}
werror=${TINTWELL_WERROR:-0}
gen=()
command -v ninja >/dev/null && gen=(-G Ninja)
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$build" "${gen[@]}" \
    -DTINTWELL_SANITIZE=$([ "$san" = 1 ] && echo ON || echo OFF) \
    -DTINTWELL_WERROR=$([ "$werror" = 1 ] && echo ON || echo OFF)
fi
cmake --build "$build" -j "$(nproc)"
