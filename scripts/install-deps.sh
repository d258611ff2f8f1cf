#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, only those missing.
set -euo pipefail
packages=(g++ cmake make pkg-config libgtest-dev libbenchmark-dev libpng-dev)
# The Linux machine and its end-to-end tests.
packages+=(libsdl2-dev libx11-dev libwayland-dev libmount-dev xvfb xdotool x11-utils imagemagick python3)
# The benchmarks' frame probe is told of each drawing on the window it watches (DAMAGE).
packages+=(libxdamage-dev)
packages+=("$@")
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
# The DOSBox checks of VOLGAUGE.COM: best effort, they are skipped without these.
dos_packages=(dosbox xvfb xdotool x11-utils)
dos_missing=()
for p in "${dos_packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || dos_missing+=("$p")
done
# The checks of the installation and the Debian package: best effort, skipped without these.
pack_packages=(desktop-file-utils appstream groff-base librsvg2-bin dpkg-dev mandoc)
# The release (scripts/release.sh) and its checks: lintian, the DOS zip and diskette, the icon.
pack_packages+=(lintian fakeroot zip unzip mtools strip-nondeterminism icoutils git diffoscope-minimal)
pack_packages+=(devscripts)  # hardening-check
pack_missing=()
for p in "${pack_packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || pack_missing+=("$p")
done
# The slow and stuck drive checks (our own FUSE filesystem): best effort too.
fuse_packages=(libfuse3-dev fuse3)
fuse_missing=()
for p in "${fuse_packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || fuse_missing+=("$p")
done
# The check that no command is started runs under strace: best effort, skipped without it.
trace_missing=()
dpkg-query -W -f='${Status}' strace 2>/dev/null | grep -q "install ok installed" || trace_missing+=(strace)
# The Wayland checks run the program under Weston: best effort, skipped without it.
wayland_missing=()
dpkg-query -W -f='${Status}' weston 2>/dev/null | grep -q "install ok installed" || wayland_missing+=(weston)
# VOLGAUGE.EXE and its checks under Wine: best effort, they are skipped without these.
windows_packages=(g++-mingw-w64-x86-64 wine64)
windows_missing=()
for p in "${windows_packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || windows_missing+=("$p")
done
# volgauge.html and its checks in real browsers: best effort, skipped without these.
web_packages=(clang lld binaryen nodejs chromium firefox-esr)
command -v npm > /dev/null || web_packages+=(npm)
web_missing=()
for p in "${web_packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || web_missing+=("$p")
done
# The ARM builds (presets arm64 and armhf) and their suites under qemu-user: best effort,
# each skipped without its cross compiler and its architecture's development packages.
arm_arches=(arm64 armhf)
# What the build of architecture ARCH needs, as package names.
arm_packages() {
  echo "crossbuild-essential-$1"
  local p
  for p in libsdl2-dev libx11-dev libwayland-dev libmount-dev libpng-dev libgtest-dev libbenchmark-dev; do
    echo "$p:$1"
  done
}
arm_missing=()
for arch in "${arm_arches[@]}"; do
  for p in $(arm_packages "$arch"); do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || { arm_missing+=("$arch"); break; }
  done
done
arm_tools_missing=()
for p in qemu-user-static debootstrap; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || arm_tools_missing+=("$p")
done
# The fuzz preset's short runs (tests/fuzz, scripts/fuzz.sh): clang and its
# fuzzer runtime; best effort, they are skipped without these.
fuzz_packages=(clang libclang-rt-14-dev)
fuzz_missing=()
for p in "${fuzz_packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || fuzz_missing+=("$p")
done
# The browsers come from Debian; puppeteer-core drives them and downloads none.
install_web_client() {
  local tests_web
  tests_web="$(dirname "$0")/../tests/web"
  if command -v npm > /dev/null && [ ! -d "$tests_web/node_modules/puppeteer-core" ]; then
    (cd "$tests_web" && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --silent) ||
      echo "note: puppeteer-core could not be installed; the browser checks will be skipped"
  fi
}
[ ${#web_missing[@]} -eq 0 ] && install_web_client
[ ${#web_missing[@]} -eq 0 ] && [ ${#missing[@]} -eq 0 ] && [ ${#dos_missing[@]} -eq 0 ] && [ ${#pack_missing[@]} -eq 0 ] &&
  [ ${#fuse_missing[@]} -eq 0 ] && [ ${#trace_missing[@]} -eq 0 ] && [ ${#windows_missing[@]} -eq 0 ] && [ ${#wayland_missing[@]} -eq 0 ] &&
  [ ${#arm_missing[@]} -eq 0 ] && [ ${#arm_tools_missing[@]} -eq 0 ] &&
  [ ${#fuzz_missing[@]} -eq 0 ] &&
  exit 0
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq || true
if [ ${#missing[@]} -gt 0 ]; then
  echo "installing: ${missing[*]}"
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
if [ ${#dos_missing[@]} -gt 0 ]; then
  echo "installing for the DOSBox checks: ${dos_missing[*]}"
  $sudo apt-get install -y -qq --no-install-recommends "${dos_missing[@]}" ||
    echo "note: ${dos_missing[*]} could not be installed; the DOSBox checks will be skipped"
fi
if [ ${#pack_missing[@]} -gt 0 ]; then
  echo "installing for the packaging checks: ${pack_missing[*]}"
  $sudo apt-get install -y -qq --no-install-recommends "${pack_missing[@]}" ||
    echo "note: ${pack_missing[*]} could not be installed; the packaging checks that need them will be skipped"
fi
if [ ${#fuse_missing[@]} -gt 0 ]; then
  echo "installing for the slow and stuck drive checks: ${fuse_missing[*]}"
  $sudo apt-get install -y -qq --no-install-recommends "${fuse_missing[@]}" ||
    echo "note: ${fuse_missing[*]} could not be installed; the slow and stuck drive checks will be skipped"
fi
if [ ${#trace_missing[@]} -gt 0 ]; then
  $sudo apt-get install -y -qq --no-install-recommends strace ||
    echo "note: strace could not be installed; the check that no command is started will be skipped"
fi
if [ ${#wayland_missing[@]} -gt 0 ]; then
  $sudo apt-get install -y -qq --no-install-recommends weston ||
    echo "note: weston could not be installed; the Wayland checks will be skipped"
fi
if [ ${#windows_missing[@]} -gt 0 ]; then
  echo "installing for VOLGAUGE.EXE and its checks under Wine: ${windows_missing[*]}"
  $sudo apt-get install -y -qq --no-install-recommends "${windows_missing[@]}" ||
    echo "note: ${windows_missing[*]} could not be installed; VOLGAUGE.EXE and the Wine checks will be skipped"
fi
if [ ${#web_missing[@]} -gt 0 ]; then
  echo "installing for volgauge.html and its browser checks: ${web_missing[*]}"
  $sudo apt-get install -y -qq --no-install-recommends "${web_missing[@]}" ||
    echo "note: ${web_missing[*]} could not be installed; volgauge.html or its browser checks will be skipped"
  install_web_client
fi
if [ ${#arm_tools_missing[@]} -gt 0 ]; then
  echo "installing for the ARM suites and the arm64 root check: ${arm_tools_missing[*]}"
  $sudo apt-get install -y -qq --no-install-recommends "${arm_tools_missing[@]}" ||
    echo "note: ${arm_tools_missing[*]} could not be installed; the ARM suites or the arm64 root check will be skipped"
fi
for arch in "${arm_missing[@]}"; do
  # Multiarch: the other architecture's libraries beside this machine's.
  if ! dpkg --print-foreign-architectures | grep -qx "$arch"; then
    $sudo dpkg --add-architecture "$arch" && $sudo apt-get update -qq ||
      { echo "note: dpkg cannot take architecture $arch; the $arch build is skipped"; continue; }
  fi
  echo "installing for the $arch build: its cross compiler and development packages"
  $sudo apt-get install -y -qq --no-install-recommends $(arm_packages "$arch") ||
    echo "note: the $arch cross compiler or development packages could not be installed; the $arch build is skipped"
done
if [ ${#fuzz_missing[@]} -gt 0 ]; then
  echo "installing for the fuzz targets' short runs: ${fuzz_missing[*]}"
  $sudo apt-get install -y -qq --no-install-recommends "${fuzz_missing[@]}" ||
    echo "note: ${fuzz_missing[*]} could not be installed; the fuzz targets' short runs will be skipped"
fi
