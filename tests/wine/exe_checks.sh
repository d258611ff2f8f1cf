#!/usr/bin/env bash
# VOLGAUGE.EXE as it is handed out: one 64-bit Windows program that needs
# nothing but Windows' own DLLs, and the zip with it and VOLGAUGE.DOC.
# usage: exe_checks.sh OBJDUMP WINDOWS-BUILD-DIR
set -uo pipefail
OBJDUMP=$1 BUILD=$(realpath "$2")
EXE="$BUILD/platform/windows/VOLGAUGE.EXE"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
headers=$("$OBJDUMP" -p "$EXE") || { echo "FAIL: $OBJDUMP cannot read $EXE"; exit 1; }
grep -q "^Magic.*020b" <<< "$headers" || fail "not a 64-bit (PE32+) program"
grep -q "(Windows GUI)" <<< "$headers" || fail "not a windowed program"
dlls=$(grep "DLL Name:" <<< "$headers" | awk '{print toupper($3)}' | sort | tr '\n' ' ')
echo "needs: $dlls"
for dll in $dlls; do
  case $dll in
    KERNEL32.DLL | USER32.DLL | GDI32.DLL | WINMM.DLL | MSVCRT.DLL | API-MS-WIN-CRT-*.DLL | UCRTBASE.DLL) ;;
    *) fail "needs $dll, which Windows does not bring" ;;
  esac
done
grep -q "DLL Name: .*[Mm][Ii][Nn][Gg][Ww]\|libstdc\|libgcc\|libwinpthread" <<< "$headers" &&
  fail "needs a runtime of the compiler"
# The embedded manifest: crisp on high-DPI screens, each monitor at its own scale.
grep -qa "<dpiAwareness[^>]*>PerMonitorV2</dpiAwareness>" "$EXE" && echo "ok: per-monitor DPI aware" ||
  fail "no manifest asking for per-monitor DPI awareness"
(cd "$BUILD" && rm -f VolGauge-*.zip && cpack -G ZIP > cpack.txt 2>&1) || fail "cpack: $(tail -3 "$BUILD/cpack.txt")"
zip=$(ls "$BUILD"/VolGauge-*-windows-x64.zip 2>/dev/null)
if [ -n "$zip" ]; then
  contents=$(python3 -c 'import sys, zipfile; print(" ".join(sorted(zipfile.ZipFile(sys.argv[1]).namelist())))' "$zip")
  [ "$contents" = "VOLGAUGE.DOC VOLGAUGE.EXE" ] && echo "ok: the zip holds $contents" ||
    fail "the zip holds '$contents', not VOLGAUGE.DOC and VOLGAUGE.EXE"
else
  fail "cpack made no zip"
fi
[ "$failures" = 0 ] && echo "VOLGAUGE.EXE checks passed"
[ "$failures" = 0 ]
