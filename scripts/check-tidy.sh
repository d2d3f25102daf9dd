#!/usr/bin/env bash
# Runs clang-tidy (.clang-tidy: bug-prone constructs, needless copies) over the game's sources
# with the compile commands of a configured build (default build/); fails on any finding,
# clang-tidy's own or the compiler's.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
log=$(mktemp)
trap 'rm -f "$log"' EXIT
# A compiler warning that the build's flags leave a warning (not an error) still counts.
status=0
run-clang-tidy -p "$build" -j "$(nproc)" -quiet "$root/src/" >"$log" 2>&1 || status=$?
if [ "$status" != 0 ] || grep -qE "(warning|error):" "$log"; then
  grep -E -A3 "(warning|error):" "$log" || tail -20 "$log"
  echo "check-tidy: clang-tidy found the above"
  exit 1
fi
echo "check-tidy: clean"
