# Sourced by the web build scripts: where emscripten finds its helpers and keeps its libraries.
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
web_cache=${TINTWELL_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/tintwell/web}
web_emver=$(emcc --version | awk 'NR==1{print ($NF=="()") ? $(NF-1) : $NF}')
# emscripten's own system libraries are built into a private cache (the system one is frozen).
export EM_CACHE=$web_cache/em-cache-$web_emver EM_FROZEN_CACHE=
