#!/bin/sh
# Builds the browser page for the page's tests, as make web does.
#     build_page.sh SOURCE-DIR BUILD-DIR [CMAKE-ARGUMENT...]
# Exit status 77 (skipped) without Emscripten.
set -e
source_dir=$1
build_dir=$2
shift 2
if ! command -v emcmake >/dev/null 2>&1; then
  echo "skipped: no emcmake (Debian's emscripten package)"
  exit 77
fi
# Emscripten's JavaScript optimiser finds its modules here when node is not Debian's own.
NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
export NODE_PATH
emcmake cmake -S "$source_dir" -B "$build_dir" -G Ninja -DSNAIL_WEB=ON \
  -DCMAKE_BUILD_TYPE=MinSizeRel "$@" >/dev/null
cmake --build "$build_dir"
