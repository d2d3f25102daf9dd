#!/usr/bin/env bash
# The browser build's tests: builds the site and the test suite for node (scripts/build-web.sh),
# runs that suite under node, then the browser tests in Debian's chromium (tests/web).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
web=${WEB_BUILD_DIR:-$root/build-web}
TINTWELL_WEB_TESTS=1 "$root/scripts/build-web.sh"

# The same suite as on the desktop, compiled to wasm. A wasm program under node has no sound
# device, no window, no processes to start or kill and no FIFOs; the tests that need those are
# left to the desktop run.
desktop_only='^SdlAudio\.|^SdlDisplay\.|^SdlDevice\.Launched|^SettingsKill\.'
desktop_only+='|^Script\.EndlessOrUnreadableInput|^SettingsFile\.DamagedSpecialAndOversizedFiles'
(cd "$web/cmake" && ctest --output-on-failure --no-tests=error -j "$(nproc)" -E "$desktop_only")

# puppeteer-core from npm, without a browser of its own: the tests use Debian's chromium.
tests=$root/tests/web
if [ ! -d "$tests/node_modules/puppeteer-core" ] ||
   [ "$tests/package-lock.json" -nt "$tests/node_modules/.package-lock.json" ]; then
  (cd "$tests" && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error)
fi
# The browser test files by name: node fails on a named file that is missing, so a file renamed
# or gone fails the run instead of leaving nothing to run, and a test file not listed here
# fails it too.
browser_tests=("$tests/browser.test.mjs" "$tests/release.test.mjs")
shopt -s nullglob
for file in "$tests"/*.test.mjs; do
  if [[ " ${browser_tests[*]} " != *" $file "* ]]; then
    echo "test-web.sh: $file is not among the browser tests it runs" >&2
    exit 1
  fi
done
BUILD_DIR=${BUILD_DIR:-$root/build} TINTWELL_WEB_SITE="$web/site" \
  timeout --kill-after=10 900 node --test "${browser_tests[@]}"
