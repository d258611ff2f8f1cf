#!/usr/bin/env bash
# The fuzz targets under libFuzzer: builds the fuzz preset in build-fuzz and
# runs its tests, a short fuzzing run of each target from its corpus with a
# fixed seed. Exit status: ctest's, or 77 (skipped) where clang cannot link a
# fuzzer here (Debian: clang libclang-rt-14-dev).
set -euo pipefail
source_dir="$(realpath "$(dirname "$0")/../..")"
probe="$(mktemp -d)"
trap 'rm -rf "$probe"' EXIT
echo 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }' > "$probe/probe.cpp"
if ! command -v clang++ > /dev/null ||
   ! clang++ -fsanitize=fuzzer,address,undefined "$probe/probe.cpp" -o "$probe/probe" 2> /dev/null; then
  echo "skipped: clang++ cannot link a fuzzer here (Debian: clang libclang-rt-14-dev)"
  exit 77
fi
mkdir -p "$source_dir/build-fuzz"
# scripts/fuzz.sh may be building it at the same time.
flock "$source_dir/build-fuzz" "$source_dir/scripts/build.sh" "$source_dir/build-fuzz"
cd "$source_dir/build-fuzz"
ctest --output-on-failure -j "$(nproc)"
