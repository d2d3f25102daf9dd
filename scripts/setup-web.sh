#!/usr/bin/env bash
# Installs what the web build and its browser tests need, only when something is missing:
# Debian's emscripten and chromium, fontTools (the page's font is cut to the characters it
# shows), and deb-src entries for the suites of the machine's own Debian sources (the SDL family
# is built for the browser from Debian's source packages).
set -euo pipefail
packages=(emscripten chromium dpkg-dev python3 python3-fonttools nodejs npm)
sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
# A Node.js from another repository provides npm itself; the Debian package is not needed then.
if [[ " ${missing[*]} " == *" npm "* ]] && command -v npm >/dev/null; then
  missing=("${missing[@]/npm/}")
fi
if [[ " ${missing[*]} " == *" nodejs "* ]] && command -v node >/dev/null; then
  missing=("${missing[@]/nodejs/}")
fi
read -ra missing <<<"${missing[*]:-}"

src_list=/etc/apt/sources.list.d/tintwell-deb-src.sources
need_src=0
if ! apt-get indextargets 2>/dev/null | grep -q '^Identifier: Sources'; then
  need_src=1
fi
[ ${#missing[@]} -eq 0 ] && [ $need_src -eq 0 ] && exit 0

if [ $need_src -eq 1 ] && [ ! -f "$src_list" ]; then
  # The same mirror and suites as the machine's Debian sources, main only.
  uri=http://deb.debian.org/debian
  suites="bookworm bookworm-updates"
  if [ -f /etc/apt/sources.list.d/debian.sources ]; then
    u=$(awk '/^URIs:/{print $2; exit}' /etc/apt/sources.list.d/debian.sources)
    s=$(awk '/^Suites:/{$1=""; print; exit}' /etc/apt/sources.list.d/debian.sources)
    [ -n "$u" ] && uri=$u
    [ -n "$s" ] && suites=$(echo $s)
  elif [ -f /etc/os-release ]; then
    . /etc/os-release
    [ -n "${VERSION_CODENAME:-}" ] && suites="$VERSION_CODENAME $VERSION_CODENAME-updates"
  fi
  echo "Adding deb-src entries for $uri ($suites)"
  printf 'Types: deb-src\nURIs: %s\nSuites: %s\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n' \
    "$uri" "$suites" | "${sudo_cmd[@]}" tee "$src_list" >/dev/null
fi
"${sudo_cmd[@]}" apt-get update -qq
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
