#!/usr/bin/env bash
# Every test: the suite in a plain build and again under AddressSanitizer and
# UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
scripts/build.sh build
(cd build && ctest --output-on-failure -j "$(nproc)")
scripts/build.sh build-sanitize
(cd build-sanitize && ctest --output-on-failure -j "$(nproc)")
echo "all tests passed"
