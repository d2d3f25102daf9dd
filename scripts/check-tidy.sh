#!/usr/bin/env bash
# Runs clang-tidy (.clang-tidy: bug-prone constructs, needless copies) over the game's sources
# with the compile commands of a configured build (default build/); fails on any finding.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
log=$(mktemp)
trap 'rm -f "$log"' EXIT
if ! run-clang-tidy -p "$build" -j "$(nproc)" -quiet "$root/src/" >"$log" 2>&1; then
  grep -E -A3 "(warning|error):" "$log" || tail -20 "$log"
  echo "check-tidy: clang-tidy found the above"
  exit 1
fi
echo "check-tidy: clean"
