#!/usr/bin/env bash
# Fails when a C++ file of the repository does not follow .clang-format (lists the files).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
bad=0
while IFS= read -r -d '' file; do
  if ! clang-format --dry-run --Werror "$file" >/dev/null 2>&1; then
    echo "not formatted: $file (clang-format -i $file)"
    bad=1
  fi
done < <(git ls-files -z '*.cpp' '*.h')
exit $bad
