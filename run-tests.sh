#!/usr/bin/env bash
# Every test: the suite in a plain build and again under AddressSanitizer and
# UndefinedBehaviorSanitizer; then the ARM builds' suites under qemu-user, each
# where its cross compiler, development packages and emulator are installed; then
# the fuzz targets' short runs (build-fuzz).
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
scripts/build.sh build
(cd build && ctest --output-on-failure -j "$(nproc)")
scripts/build.sh build-sanitize
(cd build-sanitize && ctest --output-on-failure -j "$(nproc)")
for arm in arm64:aarch64-linux-gnu:qemu-aarch64-static armhf:arm-linux-gnueabihf:qemu-arm-static; do
  IFS=: read -r arch triplet qemu <<< "$arm"
  if ! command -v "$triplet-g++" > /dev/null || ! command -v "$qemu" > /dev/null ||
     ! dpkg-query -W -f='${Status}' "libsdl2-dev:$arch" 2> /dev/null | grep -q "install ok installed"; then
    echo "skipped: the $arch suite ($triplet-g++, $qemu or libsdl2-dev:$arch is not installed)"
    continue
  fi
  scripts/build.sh "build-$arch"
  (cd "build-$arch" && ctest --output-on-failure -j "$(nproc)")
done
# The fuzz targets under libFuzzer (clang), briefly; skipped where clang cannot link one.
fuzz_status=0
tests/fuzz/short_runs.sh || fuzz_status=$?
if [ "$fuzz_status" -ne 0 ] && [ "$fuzz_status" -ne 77 ]; then exit "$fuzz_status"; fi
echo "all tests passed"
