#!/usr/bin/env bash
# Builds VOLGAUGE.EXE and its zip, and starts it under Wine, in a window:
#   scripts/try-windows.sh [DRIVE-LETTER]
# Wine's own prefix (WINEPREFIX, default ~/.wine) and its drive letters are used.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh build-windows
cmake --build build-windows --target windows_zip > /dev/null && echo "the download: $(ls "$PWD"/build-windows/VolGauge-*.zip)"
wine=$(command -v wine64 || command -v wine || ls /usr/lib/wine/wine64 2>/dev/null) ||
  { echo "Wine is not installed (Debian: wine64)"; exit 1; }
export WINEDEBUG=${WINEDEBUG:--all} WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
# VOLGAUGE.DOC lies beside VOLGAUGE.EXE, which goes on Wine's PATH.
exe_dir="$PWD/build-windows/platform/windows"
export WINEPATH="Z:${exe_dir//\//\\}"
echo "Starting VOLGAUGE.EXE under Wine: press a drive letter, Esc quits."
set +e
"$wine" "$exe_dir/VOLGAUGE.EXE" "$@"
echo "exit code $?"
