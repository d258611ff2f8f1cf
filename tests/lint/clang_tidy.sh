#!/usr/bin/env bash
# clang-tidy with the tree's .clang-tidy over the hosted machines' code
# (platform/hosted, desktop, linux, sim, and the benchmarks), as the build's
# compile_commands.json compiles it; passes with no finding. The Windows
# machine's sources are read from the Windows sub-build's own database (made
# where mingw-w64 is installed), as that compiler's target. Entries compiled
# for real DOS or freestanding (the portable part, VOLGAUGE.COM) are left out:
# they are not hosted code, and -m16 is no target clang-tidy can parse.
# usage: clang_tidy.sh SOURCE_DIR BUILD_DIR
set -uo pipefail
SOURCE_DIR=$(realpath "$1")
BUILD_DIR=$(realpath "$2")
. "$SOURCE_DIR/tests/lib/checks.sh"
need_tools clang-tidy:clang-tidy python3:python3
[ -f "$BUILD_DIR/compile_commands.json" ] || skip "$BUILD_DIR has no compile_commands.json"

# The files of DATABASE under the folders given, each once, with no -m16 or
# -ffreestanding in their command.
files_of() {
  python3 - "$SOURCE_DIR" "$@" << 'EOF'
import json, sys
source, database, folders = sys.argv[1], sys.argv[2], sys.argv[3:]
seen = set()
for entry in json.load(open(database)):
    command = entry.get("command") or " ".join(entry.get("arguments", []))
    path = entry["file"]
    if "-m16" in command.split() or "-ffreestanding" in command.split() or path in seen:
        continue
    if any(path.startswith(f"{source}/{folder}/") for folder in folders):
        seen.add(path)
        print(path)
EOF
}

jobs=$(nproc)
findings=$(mktemp)
trap 'rm -f "$findings"' EXIT
# Options every run takes: GCC-only warning flags in the commands are not
# findings; "N warnings generated" counts only what the header filter hides.
tidy=(clang-tidy --quiet --extra-arg=-Wno-unknown-warning-option)
tidy_files() {
  xargs -r -P "$jobs" -n 1 "${tidy[@]}" "$@" 2> >(grep -Ev '^[0-9]+ warnings?( and [0-9]+ errors?)? generated\.$' >&2)
}

status=0
start=$SECONDS
hosted=$(files_of "$BUILD_DIR/compile_commands.json" platform/hosted platform/desktop platform/linux platform/sim benchmarks)
[ -n "$hosted" ] || { echo "FAIL: no hosted source in $BUILD_DIR/compile_commands.json"; exit 1; }
count=$(wc -l <<< "$hosted")
tidy_files -p "$BUILD_DIR" <<< "$hosted" > "$findings" || status=1

windows_db="$BUILD_DIR/windows/compile_commands.json"
if [ -f "$windows_db" ]; then
  windows=$(files_of "$windows_db" platform/windows)
  # clang finds the cross compiler's C++ library and Windows headers only when
  # told; GCC's own intrinsics headers are left to clang's.
  compiler=$(python3 -c 'import json, sys; e = json.load(open(sys.argv[1]))[0]; print((e.get("command") or " ".join(e["arguments"])).split()[0])' "$windows_db")
  includes=()
  while read -r dir; do
    case "$dir" in
      */c++*|*/x86_64-w64-mingw32/include) includes+=("--extra-arg=-isystem$dir") ;;
    esac
  done < <("$compiler" -xc++ -E -v - < /dev/null 2>&1 | sed -n '/#include <...> search starts/,/End of search/p' | sed -n 's/^ //p')
  if [ -n "$windows" ]; then
    count=$((count + $(wc -l <<< "$windows")))
    tidy_files -p "$BUILD_DIR/windows" --extra-arg=--target=x86_64-w64-mingw32 --extra-arg=-nostdinc++ \
      "${includes[@]}" <<< "$windows" >> "$findings" || status=1
  fi
else
  echo "note: no Windows sub-build (mingw-w64 not installed): platform/windows not checked"
fi

cat "$findings"
echo "$count files in $((SECONDS - start)) s on $jobs cores"
if [ "$status" -ne 0 ] || [ -s "$findings" ]; then
  echo "FAIL: clang-tidy has findings (or could not read a file); see above"
  exit 1
fi
echo "clang-tidy: no finding"
