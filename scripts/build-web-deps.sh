#!/usr/bin/env bash
# Builds SDL2, freetype, HarfBuzz, SDL2_image, SDL2_ttf and SDL2_mixer for emscripten from Debian's
# source packages, once, into a cache folder keyed by their versions and emscripten's. Prints the install
# prefix on its last line. TINTWELL_WEB_CACHE moves the cache (default ~/.cache/tintwell/web).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup-web.sh" >&2
source "$root/scripts/web-env.sh"
cache=$web_cache
sources=(libsdl2 freetype harfbuzz libsdl2-image libsdl2-ttf libsdl2-mixer)

# The versions apt would fetch now, read from the .dsc names without downloading anything.
versions=()
for p in "${sources[@]}"; do
  dsc=$(apt-get source --print-uris -qq "$p" | awk '/\.dsc\x27/{print $2; exit}')
  [ -n "$dsc" ] || { echo "build-web-deps: no source package $p (deb-src missing?)" >&2; exit 1; }
  versions+=("${dsc%.dsc}")
done
emver=$web_emver

# How each library is configured; the cache key covers these, so a changed option rebuilds.
declare -A source_of=([sdl2]=libsdl2 [freetype]=freetype [harfbuzz]=harfbuzz
  [sdl2-image]=libsdl2-image [sdl2-mixer]=libsdl2-mixer [sdl2-ttf]=libsdl2-ttf)
# Only what the page uses: no joysticks, haptics, sensors, power or locale queries (their code and
# controller database would be downloaded by every visit).
opts_sdl2=(-DSDL_STATIC=ON -DSDL_SHARED=OFF -DSDL_THREADS=OFF -DSDL_TEST=OFF -DSDL_JOYSTICK=OFF
  -DSDL_HAPTIC=OFF -DSDL_HIDAPI=OFF -DSDL_SENSOR=OFF -DSDL_POWER=OFF -DSDL_LOCALE=OFF)
# As in Debian, freetype is built without HarfBuzz and HarfBuzz with freetype, so neither needs the
# other first.
opts_freetype=(-DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON
  -DFT_DISABLE_BROTLI=ON -DFT_DISABLE_ZLIB=ON)
# Text shaping for SDL2_ttf (the font's kerning pairs): only the library and its freetype bridge,
# single-threaded like the rest of the browser build (threads would need shared wasm memory),
# without what a static TrueType font of Latin text never uses (Apple's and colour tables,
# bitmaps, CFF outlines, variations, maths, vertical text, debugging output, file access).
hb_without="-DHB_NDEBUG -DHB_NO_ATEXIT -DHB_NO_AAT -DHB_NO_BITMAP -DHB_NO_CFF -DHB_NO_COLOR
  -DHB_NO_DRAW -DHB_NO_MATH -DHB_NO_META -DHB_NO_VAR -DHB_NO_STYLE -DHB_NO_VERTICAL
  -DHB_NO_BUFFER_MESSAGE -DHB_NO_BUFFER_SERIALIZE -DHB_NO_BUFFER_VERIFY -DHB_NO_ERRNO
  -DHB_NO_GETENV -DHB_NO_MMAP -DHB_NO_OPEN -DHB_NO_NAME -DHB_NO_OT_FONT_GLYPH_NAMES
  -DHB_NO_FACE_COLLECT_UNICODES -DHB_NO_LAYOUT_COLLECT_GLYPHS -DHB_NO_SUBSET_LAYOUT"
hb_without=$(echo $hb_without)
opts_harfbuzz=(-DHB_HAVE_FREETYPE=ON -DHB_BUILD_SUBSET=OFF -DHB_BUILD_UTILS=OFF -DHB_HAVE_GLIB=OFF
  -DHB_HAVE_ICU=OFF -DHB_HAVE_GOBJECT=OFF -DCMAKE_DISABLE_FIND_PACKAGE_Threads=ON
  "-DCMAKE_CXX_FLAGS=-DHB_NO_MT $hb_without" -DFREETYPE_LIBRARY=@PREFIX@/lib/libfreetype.a
  -DFREETYPE_INCLUDE_DIR_ft2build=@PREFIX@/include/freetype2
  -DFREETYPE_INCLUDE_DIR_freetype2=@PREFIX@/include/freetype2)
# Images: the built-in PNG reader (and writer), nothing else.
opts_sdl2_image=(-DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_DEPS_SHARED=OFF
  -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_TIF=OFF
  -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_JPG=OFF -DSDL2IMAGE_BMP=OFF -DSDL2IMAGE_GIF=OFF
  -DSDL2IMAGE_LBM=OFF -DSDL2IMAGE_PCX=OFF -DSDL2IMAGE_PNM=OFF -DSDL2IMAGE_QOI=OFF
  -DSDL2IMAGE_SVG=OFF -DSDL2IMAGE_TGA=OFF -DSDL2IMAGE_XCF=OFF -DSDL2IMAGE_XPM=OFF
  -DSDL2IMAGE_XV=OFF)
# FreeType's modules: the TrueType driver alone (the game has one font), with the autofitter its
# light hinting uses and both rasterisers; the drivers of other formats stay out of the page.
freetype_modules='FT_USE_MODULE( FT_Module_Class, autofit_module_class )
FT_USE_MODULE( FT_Driver_ClassRec, tt_driver_class )
FT_USE_MODULE( FT_Module_Class, psnames_module_class )
FT_USE_MODULE( FT_Module_Class, sfnt_module_class )
FT_USE_MODULE( FT_Renderer_Class, ft_smooth_renderer_class )
FT_USE_MODULE( FT_Renderer_Class, ft_raster1_renderer_class )'
# Sound: WAV only.
opts_sdl2_mixer=(-DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_DEPS_SHARED=OFF -DSDL2MIXER_SAMPLES=OFF
  -DSDL2MIXER_CMD=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MP3=OFF
  -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_VORBIS=OFF -DSDL2MIXER_WAVE=ON)
opts_sdl2_ttf=(-DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=ON -DSDL2TTF_SAMPLES=OFF
  -DFREETYPE_INCLUDE_DIRS=@PREFIX@/include/freetype2 -DFREETYPE_LIBRARY=@PREFIX@/lib/libfreetype.a
  -Dharfbuzz_INCLUDE_PATH=@PREFIX@/include/harfbuzz -Dharfbuzz_LIBRARY=@PREFIX@/lib/libharfbuzz.a)
key=$(printf '%s\n' "emscripten-$emver" "${versions[@]}" "${opts_sdl2[*]}" "${opts_freetype[*]}" \
  "${opts_harfbuzz[*]}" "${opts_sdl2_image[*]}" "${opts_sdl2_mixer[*]}" "${opts_sdl2_ttf[*]}" \
  "$freetype_modules" |
  sha256sum | cut -c1-16)
prefix=$cache/sdl-$key

if [ -f "$prefix/.complete" ]; then
  touch "$prefix/.complete" # in use: kept by the clean-up below
  echo "$prefix"
  exit 0
fi
echo "build-web-deps: building ${versions[*]} with emscripten $emver into $prefix" >&2
work=$(mktemp -d "$cache/work.XXXXXX" 2>/dev/null || { mkdir -p "$cache" && mktemp -d "$cache/work.XXXXXX"; })
trap 'rm -rf "$work"' EXIT
rm -rf "$prefix"
mkdir -p "$EM_CACHE"
(cd "$work" && apt-get source -qq "${sources[@]}" >/dev/null 2>&1) || {
  echo "build-web-deps: apt-get source failed" >&2; exit 1; }

srcdir() { find "$work" -maxdepth 1 -type d -name "$1-[0-9]*" | head -n1; }
jobs=$(nproc)
gen=()
command -v ninja >/dev/null && gen=(-G Ninja)
build() { # name, source folder, cmake options...
  local name=$1 src=$2 start=$SECONDS
  shift 2
  echo -n "build-web-deps: $name" >&2
  emcmake cmake -S "$src" -B "$work/build-$name" "${gen[@]}" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" \
    -DCMAKE_FIND_ROOT_PATH="$prefix" -DBUILD_SHARED_LIBS=OFF "${@//@PREFIX@/$prefix}" >"$work/$name.log" 2>&1 ||
    { echo >&2; tail -40 "$work/$name.log" >&2; exit 1; }
  cmake --build "$work/build-$name" -j "$jobs" >>"$work/$name.log" 2>&1 &&
    cmake --install "$work/build-$name" >>"$work/$name.log" 2>&1 ||
    { echo >&2; tail -40 "$work/$name.log" >&2; exit 1; }
  echo " ($((SECONDS - start)) s)" >&2
}

modules_h=$(find "$(srcdir freetype)" -path '*/include/freetype/config/ftmodule.h' | head -n1)
[ -n "$modules_h" ] || { echo "build-web-deps: no ftmodule.h in freetype's source" >&2; exit 1; }
printf '%s\n' "$freetype_modules" >"$modules_h"
for lib in sdl2 freetype harfbuzz sdl2-image sdl2-mixer sdl2-ttf; do
  declare -n opts="opts_${lib//-/_}"
  build "$lib" "$(srcdir "${source_of[$lib]}")" "${opts[@]}"
done
printf '%s\n' "${versions[@]}" "emscripten $emver" >"$prefix/.complete"
# Builds of other versions go once no build has used them for three days: until then another
# checkout on this machine (an older branch, a CI run) may still be building against one, and
# removing it would break that build or have the two rebuild in turn.
for old in "$cache"/sdl-*; do
  [ "$old" != "$prefix" ] && [ -d "$old" ] || continue
  stamp=$old/.complete
  [ -f "$stamp" ] || stamp=$old
  [ -n "$(find "$stamp" -maxdepth 0 -mmin -4320)" ] || rm -rf "$old"
done
echo "$prefix"
