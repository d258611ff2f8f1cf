#!/usr/bin/env bash
# Configures and builds one build folder: scripts/build.sh DIR [CMAKE-OPTION]...
# The folder's name picks its preset of CMakePresets.json: build-release,
# build-sanitize, build-windows (VOLGAUGE.EXE, cross-built with mingw-w64),
# build-dos (VOLGAUGE.COM and its downloads), build-web (volgauge.html),
# build-arm64 and build-armhf (volgauge cross-built for ARM Linux) and
# build-fuzz (the fuzz targets under libFuzzer, clang); any other folder is the
# relwithdebinfo build. Every preset treats warnings as errors.
set -euo pipefail
dir=$1
shift
source_dir="$(realpath "$(dirname "$0")/..")"
case "$(basename "$dir")" in
  build-release) preset=release ;;
  build-sanitize) preset=sanitize ;;
  build-windows) preset=windows ;;
  build-dos) preset=dos ;;
  build-web) preset=web ;;
  build-arm64) preset=arm64 ;;
  build-armhf) preset=armhf ;;
  build-fuzz) preset=fuzz ;;
  *) preset=relwithdebinfo ;;
esac
mkdir -p "$dir"
dir="$(realpath "$dir")"
(cd "$source_dir" && cmake --preset "$preset" -B "$dir" "$@" > /dev/null)
if [ "$preset" = dos ]; then
  cmake --build "$dir" -j "$(nproc)" --target VOLGAUGE_com dos_release
elif [ "$preset" = fuzz ]; then
  cmake --build "$dir" -j "$(nproc)" --target volgauge_fuzz_targets
else
  cmake --build "$dir" -j "$(nproc)"
fi
