#!/usr/bin/env bash
# Every test: the suite in a plain build and again under AddressSanitizer and
# UndefinedBehaviorSanitizer, then the fuzz targets' short runs (build-fuzz).
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
scripts/build.sh build
(cd build && ctest --output-on-failure -j "$(nproc)")
scripts/build.sh build-sanitize
(cd build-sanitize && ctest --output-on-failure -j "$(nproc)")
# The fuzz targets under libFuzzer (clang), briefly; skipped where clang cannot link one.
fuzz_status=0
tests/fuzz/short_runs.sh || fuzz_status=$?
if [ "$fuzz_status" -ne 0 ] && [ "$fuzz_status" -ne 77 ]; then exit "$fuzz_status"; fi
echo "all tests passed"
