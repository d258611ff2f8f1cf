#!/usr/bin/env bash
# Every download of the commit checked out here, and SHA256SUMS over them:
#   scripts/release.sh OUTDIR [source|deb|arm64|armhf|windows|dos|web]...
# With no names it makes all eight: volgauge-VERSION.tar.gz (the source as committed),
# volgauge_VERSION_ARCH.deb (this machine's architecture), volgauge_VERSION_arm64.deb and
# volgauge_VERSION_armhf.deb (cross-built), VolGauge-VERSION-windows-x64.zip,
# VolGauge-VERSION-dos.zip and the diskette image volgauge-VERSION.img ("dos" is those two),
# and the web page volgauge-VERSION.html. Every program is built from
# the source archive unpacked in a scratch folder, so what is handed out builds without git
# and nothing of this tree's own builds comes in. Every date in them is the last commit's
# (SOURCE_DATE_EPOCH) and no folder name reaches them, so that two runs in two clones give the
# same bytes. Needs no network once scripts/install-deps.sh has run. VOLGAUGE_MAINTAINER
# names the Debian package's maintainer; JOBS the build's parallel jobs (4).
set -euo pipefail
usage() { echo "usage: $0 OUTDIR [source|deb|arm64|armhf|windows|dos|web]..." >&2; exit 2; }
[ $# -ge 1 ] || usage
out=$1
shift
wanted=("$@")
[ ${#wanted[@]} -gt 0 ] || wanted=(source deb arm64 armhf windows dos web)
for name in "${wanted[@]}"; do
  case $name in source | deb | arm64 | armhf | windows | dos | web) ;; *) usage ;; esac
done
want() { [[ " ${wanted[*]} " == *" $1 "* ]]; }
top=$(cd "$(dirname "$0")/.." && pwd)
jobs=${JOBS:-4}
need=(git cmake gzip tar sha256sum)
want deb && need+=(dpkg-buildflags dpkg-deb dpkg-shlibdeps)
want arm64 && need+=(dpkg-buildflags dpkg-deb dpkg-shlibdeps aarch64-linux-gnu-g++ aarch64-linux-gnu-pkg-config)
want armhf && need+=(dpkg-buildflags dpkg-deb dpkg-shlibdeps arm-linux-gnueabihf-g++ arm-linux-gnueabihf-pkg-config)
want windows && need+=(x86_64-w64-mingw32-g++-posix zip)
want dos && need+=(mformat mcopy zip)
want web && need+=(clang++ wasm-ld wasm-opt python3)
for tool in "${need[@]}"; do
  command -v "$tool" > /dev/null ||
    { echo "release.sh: $tool is not installed: run scripts/install-deps.sh" >&2; exit 1; }
done

git -C "$top" rev-parse --verify -q HEAD > /dev/null ||
  { echo "release.sh: $top is not a git checkout with a commit" >&2; exit 1; }
if [ -n "$(git -C "$top" status --porcelain --untracked-files=no)" ]; then
  echo "release.sh: the tree has changes that are not committed; a release is of a commit" >&2
  git -C "$top" status --short --untracked-files=no >&2
  exit 1
fi
export SOURCE_DATE_EPOCH
SOURCE_DATE_EPOCH=$(git -C "$top" log -1 --format=%ct)
version=$(sed -n 's/^project(VolGauge VERSION \([0-9.]*\) .*/\1/p' "$top/CMakeLists.txt")
[ -n "$version" ] || { echo "release.sh: no version in CMakeLists.txt's project()" >&2; exit 1; }
# Local times (the zips', the diskette's) and names in files are the same for everyone.
export TZ=UTC LC_ALL=C.UTF-8
umask 022

mkdir -p "$out"
out=$(cd "$out" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
say() { echo "release.sh: $*"; }

# The source as committed: git archive of HEAD, gzip without a name or time.
tarball=volgauge-$version.tar.gz
git -C "$top" archive --format=tar --prefix="volgauge-$version/" HEAD | gzip -9 -n > "$work/$tarball"
tar -xzf "$work/$tarball" -C "$work"
src=$work/volgauge-$version
if want source; then cp "$work/$tarball" "$out/"; fi
made=()
want source && made+=("$tarball")

# The scratch folder's name is different every run: compilers write it as ".".
prefix_map="-ffile-prefix-map=$work=."
configure() {  # BUILD-DIR CMAKE-OPTION...
  local dir=$1
  shift
  cmake -S "$src" -B "$dir" -DCMAKE_BUILD_TYPE=Release -DVOLGAUGE_WERROR=ON -DVOLGAUGE_TESTS=OFF \
    "$@" > "$dir.log" 2>&1 || { cat "$dir.log" >&2; echo "release.sh: configuring $dir failed" >&2; exit 1; }
}
build() {  # BUILD-DIR TARGET
  cmake --build "$1" -j "$jobs" --target "$2" >> "$1.log" 2>&1 ||
    { tail -40 "$1.log" >&2; echo "release.sh: building $2 failed" >&2; exit 1; }
}

# The Debian package of one architecture: ARCH [CMAKE-OPTION]... (a cross build's toolchain).
make_deb() {
  local arch=$1
  shift
  # Debian's own flags for that architecture, all of its hardening included, and what
  # bookworm's dpkg leaves out.
  flags=$(cd "$src" && packaging/linux/deb-buildflags.sh "$arch")
  (
    eval "$flags"
    maintainer=()
    [ -z "${VOLGAUGE_MAINTAINER:-}" ] || maintainer=(-DVOLGAUGE_MAINTAINER="$VOLGAUGE_MAINTAINER")
    configure "$work/linux-$arch" -DCMAKE_CXX_FLAGS="$CPPFLAGS $CXXFLAGS $prefix_map" \
      -DCMAKE_EXE_LINKER_FLAGS="$LDFLAGS" "${maintainer[@]}" "$@"
    build "$work/linux-$arch" deb
  )
  cp "$work/linux-$arch/volgauge_${version}_$arch.deb" "$out/"
  made+=("volgauge_${version}_$arch.deb")
}

if want deb; then
  say "the Debian package"
  make_deb "$(dpkg --print-architecture)"
fi
if want arm64; then
  say "the Debian package for arm64"
  make_deb arm64 -DCMAKE_TOOLCHAIN_FILE="$src/cmake/aarch64-linux-gnu.cmake"
fi
if want armhf; then
  say "the Debian package for armhf"
  make_deb armhf -DCMAKE_TOOLCHAIN_FILE="$src/cmake/arm-linux-gnueabihf.cmake"
fi

if want windows; then
  say "the Windows zip"
  configure "$work/windows" -DCMAKE_TOOLCHAIN_FILE="$src/cmake/mingw-w64-x86_64.cmake" \
    -DCMAKE_CXX_FLAGS="$prefix_map"
  build "$work/windows" windows_zip
  cp "$work/windows/VolGauge-$version-windows-x64.zip" "$out/"
  made+=("VolGauge-$version-windows-x64.zip")
fi

if want dos; then
  say "the DOS zip and diskette image"
  configure "$work/dos" -DVOLGAUGE_DESKTOP=OFF -DCMAKE_CXX_FLAGS="$prefix_map"
  build "$work/dos" dos_release
  cp "$work/dos/VolGauge-$version-dos.zip" "$work/dos/volgauge-$version.img" "$out/"
  made+=("VolGauge-$version-dos.zip" "volgauge-$version.img")
fi

if want web; then
  say "the web page"
  configure "$work/web" -DCMAKE_TOOLCHAIN_FILE="$src/cmake/wasm32.cmake" -DCMAKE_CXX_FLAGS="$prefix_map"
  build "$work/web" volgauge_page
  cp "$work/web/platform/web/volgauge.html" "$out/volgauge-$version.html"
  made+=("volgauge-$version.html")
fi

(cd "$out" && sha256sum "${made[@]}" > SHA256SUMS)
say "wrote into $out:"
(cd "$out" && ls -l "${made[@]}" SHA256SUMS)
