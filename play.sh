#!/usr/bin/env bash
# Builds the game (installing what is missing) and starts it. Extra arguments go to the game.
# ./play.sh --web [--port N] builds the browser version and serves it on 127.0.0.1 instead.
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
if [ "${1:-}" = "--web" ]; then
  shift
  port=8000
  while [ $# -gt 0 ]; do
    case $1 in
      --port) port=${2:?--port needs a number}; shift 2 ;;
      *) echo "play.sh --web: unknown option $1 (--port N)" >&2; exit 2 ;;
    esac
  done
  "$root/scripts/build-web.sh"
  exec python3 "$root/scripts/web/serve.py" "${WEB_BUILD_DIR:-$root/build-web}/site" --port "$port"
fi
"$root/scripts/build.sh"
exec "${BUILD_DIR:-$root/build}/src/tintwell" "$@"
