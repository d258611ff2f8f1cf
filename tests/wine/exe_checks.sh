#!/usr/bin/env bash
# VOLGAUGE.EXE as it is handed out: one 64-bit Windows program that needs
# nothing but Windows' own DLLs, and the zip with it and VOLGAUGE.DOC.
# usage: exe_checks.sh OBJDUMP WINDOWS-BUILD-DIR PROJECT-VERSION
set -uo pipefail
OBJDUMP=$1 BUILD=$(realpath "$2") VERSION=$3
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
# The header names Windows 10, the oldest Windows it is for.
for field in MajorSubsystemVersion MajorOSystemVersion; do
  value=$(awk -v f=$field '$1 == f {print $2}' <<< "$headers")
  [ "$value" = 10 ] && echo "ok: $field 10" || fail "$field is '$value', not 10 (Windows 10)"
done
# The embedded manifest (resource type 24), as Windows reads it: the program's version, the
# user's own rights, common controls 6, crisp on high-DPI screens, each monitor at its own scale.
python3 - "$EXE" "$VERSION" << 'PYTHON' || failures=$((failures + 1))
import re, shutil, subprocess, sys
import xml.etree.ElementTree as ET
exe, version = sys.argv[1], sys.argv[2]
if shutil.which("wrestool"):
    manifest = subprocess.run(["wrestool", "-x", "--raw", "--type=24", exe], capture_output=True).stdout
else:
    # Without icoutils: the one XML document among the resources' bytes.
    found = re.search(rb"<\?xml.*?</assembly>", open(exe, "rb").read(), re.S)
    manifest = found.group(0) if found else b""
if not manifest:
    print("FAIL: no manifest among the resources")
    sys.exit(1)
ns = {"v1": "urn:schemas-microsoft-com:asm.v1", "v3": "urn:schemas-microsoft-com:asm.v3",
      "ws": "http://schemas.microsoft.com/SMI/2016/WindowsSettings"}
root = ET.fromstring(manifest)
numbers = (version.split(".") + ["0"] * 4)[:4]
want = {
    "assembly version": ".".join(numbers),
    "execution level": "asInvoker",
    "common controls": "6.0.0.0",
    "DPI awareness": "PerMonitorV2",
}
own = root.find("v1:assemblyIdentity", ns)
level = root.find("v3:trustInfo/v3:security/v3:requestedPrivileges/v3:requestedExecutionLevel", ns)
controls = [a for a in root.findall("v1:dependency/v1:dependentAssembly/v1:assemblyIdentity", ns)
            if a.get("name") == "Microsoft.Windows.Common-Controls"]
dpi = root.find("v3:application/v3:windowsSettings/ws:dpiAwareness", ns)
got = {
    "assembly version": own.get("version") if own is not None else None,
    "execution level": level.get("level") if level is not None else None,
    "common controls": controls[0].get("version") if controls else None,
    "DPI awareness": dpi.text if dpi is not None else None,
}
bad = [k for k in want if got[k] != want[k]]
for k in want:
    print(("ok: manifest %s %s" if k not in bad else "FAIL: manifest %s is %s, not " + want[k]) % (k, got[k]))
sys.exit(1 if bad else 0)
PYTHON
# Hardened as Windows programs are: ASLR with 64-bit addresses, data not executable.
for flag in DYNAMIC_BASE NX_COMPAT HIGH_ENTROPY_VA; do
  sed -n '/^DllCharacteristics/,/^Size/p' <<< "$headers" | grep -qw "$flag" && echo "ok: $flag" ||
    fail "DllCharacteristics lack $flag"
done
# The zip as it is handed out (the target windows_zip).
if ! command -v zip > /dev/null; then
  echo "note: zip is not installed (scripts/install-deps.sh installs it): the zip is not checked"
else
  rm -f "$BUILD"/VolGauge-*-windows-x64.zip
  cmake --build "$BUILD" --target windows_zip > "$BUILD/windows_zip.txt" 2>&1 ||
    fail "the target windows_zip: $(tail -3 "$BUILD/windows_zip.txt")"
  zip=$(ls "$BUILD"/VolGauge-*-windows-x64.zip 2>/dev/null)
  if [ -n "$zip" ]; then
    python3 - "$zip" "$OBJDUMP" << 'PYTHON' || failures=$((failures + 1))
import subprocess, sys, tempfile, zipfile
archive = zipfile.ZipFile(sys.argv[1])
names = sorted(archive.namelist())
bad = []
if names != ["LICENSE.TXT", "README.TXT", "VOLGAUGE.DOC", "VOLGAUGE.EXE"]:
    bad.append("the zip holds %s" % names)
for name in ["LICENSE.TXT", "README.TXT", "VOLGAUGE.DOC"]:
    if name in names:
        text = archive.read(name)
        if text.count(b"\n") == 0 or text.count(b"\r\n") != text.count(b"\n"):
            bad.append(name + " has not CRLF line ends throughout")
if "VOLGAUGE.EXE" in names:
    exe = archive.read("VOLGAUGE.EXE")
    print("ok: VOLGAUGE.EXE in the zip is %d bytes" % len(exe))
    if len(exe) >= 400 * 1024:
        bad.append("VOLGAUGE.EXE is %d bytes, not under 400 KB" % len(exe))
    with tempfile.NamedTemporaryFile(suffix=".EXE") as copy:
        copy.write(exe)
        copy.flush()
        sections = subprocess.run([sys.argv[2], "-h", copy.name], capture_output=True, text=True).stdout
        if ".debug_" in sections:
            bad.append("VOLGAUGE.EXE in the zip keeps its debug information")
    # The icon group and the version strings in the resources (UTF-16 text).
    for text in ["ProductName", "VolGauge", "FileVersion", "LegalCopyright",
                 "Copyright (c) 2026 the VolGauge developers"]:
        if text.encode("utf-16-le") not in exe:
            bad.append("the version resource lacks " + text)
for problem in bad:
    print("FAIL: " + problem)
if not bad:
    print("ok: the zip holds %s, texts with CRLF" % " ".join(names))
sys.exit(1 if bad else 0)
PYTHON
  else
    fail "the target windows_zip made no zip"
  fi
fi
# The program's icon is its first icon resource, which Explorer shows and the window loads.
if command -v wrestool > /dev/null; then
  wrestool -l "$EXE" | grep -q -- '--type=14 --name=1 ' && echo "ok: icon group 1" ||
    fail "no icon group 1 among the resources"
  wrestool -l "$EXE" | grep -q -- '--type=16 ' && echo "ok: a version resource" || fail "no version resource"
else
  echo "note: wrestool is not installed (Debian package icoutils): the resources are not listed"
fi
[ "$failures" = 0 ] && echo "VOLGAUGE.EXE checks passed"
[ "$failures" = 0 ]
