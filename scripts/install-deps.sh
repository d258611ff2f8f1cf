#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, only those missing.
set -euo pipefail
packages=(g++ cmake make pkg-config libgtest-dev libbenchmark-dev libpng-dev)
# The Linux machine and its end-to-end tests.
packages+=(libsdl2-dev libx11-dev libwayland-dev libmount-dev xvfb xdotool x11-utils imagemagick python3)
# The benchmarks' frame probe is told of each drawing on the window it watches (DAMAGE).
packages+=(libxdamage-dev)
packages+=("$@")

# Best-effort groups: each check that needs one is skipped without it. One line a group:
# "what it is for|its packages" ("what it is for" ends the note when they cannot be installed).
best_effort=(
  "the DOSBox checks of VOLGAUGE.COM|dosbox xvfb xdotool x11-utils"
  "the checks of the installation and the Debian package|desktop-file-utils appstream groff-base librsvg2-bin dpkg-dev mandoc"
  "the release (scripts/release.sh) and its checks|lintian fakeroot zip unzip mtools strip-nondeterminism icoutils git diffoscope-minimal devscripts"
  "the slow and stuck drive checks (our own FUSE filesystem)|libfuse3-dev fuse3"
  "the check that no command is started (strace)|strace"
  "the Wayland checks under Weston|weston"
  "VOLGAUGE.EXE and its checks under Wine|g++-mingw-w64-x86-64 wine64"
  "volgauge.html and its browser checks|clang lld binaryen nodejs chromium firefox-esr$(command -v npm > /dev/null || echo ' npm')"
  "the ARM suites and the arm64 root check|qemu-user-static debootstrap"
  "the fuzz targets' short runs|clang libclang-rt-14-dev"
  "the clang-tidy check|clang-tidy"
)
# The ARM builds (presets arm64 and armhf): each skipped without its cross compiler and its
# architecture's development packages.
arm_arches=(arm64 armhf)
arm_packages() {  # ARCH -> the packages its build needs
  echo "crossbuild-essential-$1"
  local p
  for p in libsdl2-dev libx11-dev libwayland-dev libmount-dev libpng-dev libgtest-dev libbenchmark-dev; do
    echo "$p:$1"
  done
}

installed() { dpkg-query -W -f='${Status}' "$1" 2> /dev/null | grep -q "install ok installed"; }
missing_of() {  # PACKAGE... -> those not installed
  local p
  for p in "$@"; do installed "$p" || echo "$p"; done
}

# The browsers come from Debian; puppeteer-core drives them and downloads none.
install_web_client() {
  local tests_web
  tests_web="$(dirname "$0")/../tests/web"
  if command -v npm > /dev/null && [ ! -d "$tests_web/node_modules/puppeteer-core" ]; then
    (cd "$tests_web" && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --silent) ||
      echo "note: puppeteer-core could not be installed; the browser checks will be skipped"
  fi
}

mapfile -t missing < <(missing_of "${packages[@]}")
groups_missing=()
for group in "${best_effort[@]}"; do
  # shellcheck disable=SC2086  # the group's packages are one word each
  [ -n "$(missing_of ${group#*|})" ] && groups_missing+=("$group")
done
arm_missing=()
for arch in "${arm_arches[@]}"; do
  # shellcheck disable=SC2046
  [ -n "$(missing_of $(arm_packages "$arch"))" ] && arm_missing+=("$arch")
done
if [ ${#missing[@]} -eq 0 ] && [ ${#groups_missing[@]} -eq 0 ] && [ ${#arm_missing[@]} -eq 0 ]; then
  install_web_client
  exit 0
fi

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
apt_install() { $sudo apt-get install -y -qq --no-install-recommends "$@"; }
$sudo apt-get update -qq || true
if [ ${#missing[@]} -gt 0 ]; then
  echo "installing: ${missing[*]}"
  apt_install "${missing[@]}"
fi
for group in "${groups_missing[@]}"; do
  what=${group%%|*}
  # shellcheck disable=SC2086
  mapfile -t these < <(missing_of ${group#*|})
  echo "installing for $what: ${these[*]}"
  apt_install "${these[@]}" || echo "note: ${these[*]} could not be installed; $what will be skipped"
done
for arch in "${arm_missing[@]}"; do
  # Multiarch: the other architecture's libraries beside this machine's.
  if ! dpkg --print-foreign-architectures | grep -qx "$arch"; then
    $sudo dpkg --add-architecture "$arch" && $sudo apt-get update -qq ||
      { echo "note: dpkg cannot take architecture $arch; the $arch build is skipped"; continue; }
  fi
  echo "installing for the $arch build: its cross compiler and development packages"
  # shellcheck disable=SC2046
  apt_install $(arm_packages "$arch") ||
    echo "note: the $arch cross compiler or development packages could not be installed; the $arch build is skipped"
done
install_web_client
