#!/usr/bin/env bash
# Times the catalogue tool as whole processes on one core, in one run: `verify` against the
# independent Python proof of the same export (with their ratio), `stats`, and the shortest
# solution of the level that needs the most states. Prints the median of RUNS runs of each
# (default 9; the Python proof and stats run RUNS_SLOW times, default 5), interleaved so that a
# busy machine slows all of them alike.
#
# usage: bench/levels_tool.sh [BUILD_DIR]   (default build-release/, configured as Release)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-release}
runs=${RUNS:-9}
slow_runs=${RUNS_SLOW:-5}
if [ ! -f "$build/CMakeCache.txt" ]; then
  gen=()
  command -v ninja >/dev/null && gen=(-G Ninja)
  cmake -S "$root" -B "$build" "${gen[@]}" -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
tool=$build/tools/levels/tintwell-levels
cmake --build "$build" --target tintwell-levels >/dev/null 2>&1 || { echo "cannot build $tool" >&2; exit 1; }
[ "$(grep -E '^CMAKE_BUILD_TYPE' "$build/CMakeCache.txt")" = "CMAKE_BUILD_TYPE:STRING=Release" ] ||
  echo "note: $build is not a Release build" >&2

one_core=()
command -v taskset >/dev/null && one_core=(taskset -c "${CORE:-1}")
export_file=$(mktemp)
trap 'rm -f "$export_file"' EXIT
"$tool" export >"$export_file"

# Wall time of one run in milliseconds; the command's output is thrown away, a failure ends
# the script.
millis() {
  local start end
  start=$(date +%s%N)
  "${one_core[@]}" "$@" >/dev/null
  end=$(date +%s%N)
  echo $(((end - start) / 1000000))
}
median() { printf '%s\n' "$@" | sort -n | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'; }

verify=() python=() stats=() largest=()
for ((i = 0; i < runs; i++)); do
  verify+=("$(millis "$tool" verify)")
  largest+=("$(millis "$tool" solve 4 271)")
  if ((i < slow_runs)); then
    python+=("$(millis python3 "$root/tools/levels/check_export.py" "$export_file")")
    stats+=("$(millis "$tool" stats)")
  fi
done
v=$(median "${verify[@]}")
p=$(median "${python[@]}")
printf 'verify                   %6d ms  (target 80)\n' "$v"
printf 'python proof             %6d ms\n' "$p"
printf 'python / verify          %6s     (target 24)\n' "$(awk -v p="$p" -v v="$v" 'BEGIN {printf "%.1f", p / v}')"
printf 'stats                    %6d ms  (target 2000)\n' "$(median "${stats[@]}")"
printf 'solve 4 271 (largest)    %6d ms  (target 300)\n' "$(median "${largest[@]}")"
