#!/usr/bin/env bash
# Builds everything (installing what is missing) and runs the test suite: the desktop build's,
# then the browser build's (scripts/test-web.sh). TINTWELL_SKIP_WEB=1 leaves the browser build
# out, for quick local runs; CI never skips it.
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
"$root/scripts/build.sh"
# A run that finds no test to run fails, as one whose tests fail does.
(cd "${BUILD_DIR:-$root/build}" && ctest --output-on-failure --no-tests=error -j "$(nproc)")
if [ "${TINTWELL_SKIP_WEB:-0}" = 1 ] && [ "${CI:-}" != true ]; then
  echo "test.sh: the browser build's tests are skipped (TINTWELL_SKIP_WEB=1)"
else
  "$root/scripts/test-web.sh"
fi
