#!/usr/bin/env bash
# Configures and builds one build folder: scripts/build.sh DIR [CMAKE-OPTION]...
# A folder named build-windows is VOLGAUGE.EXE, cross-built with mingw-w64;
# one named build-web is volgauge.html, the core built for WebAssembly.
# The project's own builds treat every warning as an error.
set -euo pipefail
dir=$1
shift
source_dir="$(dirname "$0")/.."
if [ "$(basename "$dir")" = build-windows ]; then
  set -- -DCMAKE_TOOLCHAIN_FILE="$(realpath "$source_dir")/cmake/mingw-w64-x86_64.cmake" "$@"
fi
if [ "$(basename "$dir")" = build-web ]; then
  set -- -DCMAKE_TOOLCHAIN_FILE="$(realpath "$source_dir")/cmake/wasm32.cmake" "$@"
fi
cmake -S "$source_dir" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVOLGAUGE_WERROR=ON "$@" > /dev/null
cmake --build "$dir" -j "$(nproc)"
