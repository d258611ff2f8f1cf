#!/usr/bin/env bash
# Checks of the installation's files and of the Debian package, one per ctest entry:
#   check_packaging.sh desktop  DESKTOP-FILE
#   check_packaging.sh metainfo METAINFO-FILE VERSION
#   check_packaging.sh manual   MAN-PAGE VOLGAUGE
#   check_packaging.sh icon     SVG PNG SCRATCH-DIR ICO WINDOW-ICON-BMP
#   check_packaging.sh deb      BUILD-DIR VERSION SOURCE-DIR SCRATCH-DIR
#   check_packaging.sh hardening SOURCE-DIR SCRATCH-DIR
# Exit 0 passed, 1 failed, 77 skipped because a tool is missing (said on the output).
set -uo pipefail
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
ok() { echo "ok: $*"; }
need() {  # TOOL DEBIAN-PACKAGE
  command -v "$1" > /dev/null && return
  echo "skipped: $1 is not installed (Debian package $2; scripts/install-deps.sh tries to install it)"
  exit 77
}
finish() {
  [ "$failures" -eq 0 ] && echo "passed" && exit 0
  echo "$failures failed"
  exit 1
}

check_desktop() {
  need desktop-file-validate desktop-file-utils
  local out
  out=$(desktop-file-validate "$1" 2>&1) && [ -z "$out" ] && ok "desktop-file-validate $1" ||
    fail "desktop-file-validate $1: $out"
  grep -qx 'Exec=volgauge' "$1" && grep -qx 'Icon=org.volgauge.volgauge' "$1" ||
    fail "$1 does not start volgauge with its icon"
}

check_metainfo() {
  local file=$1 version=$2
  need appstreamcli appstream
  appstreamcli validate --no-net "$file" && ok "appstreamcli validate $file" ||
    fail "appstreamcli validate $file"
  grep -q "<release version=\"$version\"" "$file" || fail "the top release is not version $version"
  # One name for the component, its desktop entry and its icon (also the window's class).
  local id
  id=$(sed -n 's:.*<id>\(.*\)</id>.*:\1:p' "$file")
  grep -qF "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$file" &&
    grep -qF "<icon type=\"stock\">$id</icon>" "$file" && ok "desktop entry and icon are named $id" ||
    fail "the launchable or the icon is not named for the id $id"
}

check_manual() {
  local page=$1 volgauge=$2
  need groff groff-base
  local warnings
  warnings=$(LC_ALL=C.UTF-8 groff -man -ww -z "$page" 2>&1)
  [ -z "$warnings" ] && ok "groff finds nothing to warn about" || fail "groff: $warnings"
  # mandoc's lint reads a page as man-db's other formatter does (an empty date is one of its warnings).
  if command -v mandoc > /dev/null; then
    warnings=$(mandoc -Tlint -W warning "$page" 2>&1)
    [ -z "$warnings" ] && ok "mandoc finds nothing to warn about" || fail "mandoc: $warnings"
  else
    echo "note: mandoc is not installed, its lint is left out"
  fi
  local date
  date=$(sed -n 's/^\.TH [^ ]* [0-9] "\([^"]*\)".*/\1/p' "$page")
  [[ "$date" =~ ^[0-9]{4}-[0-9]{2}-[0-9]{2}$ ]] && ok "the page's date is $date" ||
    fail "the page's date is '$date', not the release's YYYY-MM-DD"
  local text
  text=$(LC_ALL=C.UTF-8 MANWIDTH=200 groff -man -Tutf8 -P-cbou "$page" 2> /dev/null)
  # Every option and setting the program's own usage text names is described.
  local usage word
  usage=$("$volgauge" --help) || fail "volgauge --help failed"
  for word in $(grep -oE -- '--[a-z][a-z-]*|VOLGAUGE_[A-Z_]+' <<< "$usage" | sort -u) --drives; do
    grep -qF -- "$word" <<< "$text" && ok "the page describes $word" || fail "the page lacks $word"
  done
  # And the usage text names every option and every VolGauge setting the page lists.
  local listed
  listed=$( (sed -n '/^OPTIONS$/,/^[A-Z]/p' <<< "$text" | grep -oE -- '(^|[ ,])--?[a-z][a-z-]*';
             sed -n '/^ENVIRONMENT$/,/^[A-Z]/p' <<< "$text" | grep -oE 'VOLGAUGE_[A-Z_]+') |
           tr -d ' ,' | sort -u)
  [ -n "$listed" ] || fail "the page's OPTIONS and ENVIRONMENT name nothing"
  for word in $listed; do
    grep -qE -- "(^|[ ,])$word([ ,]|$)" <<< "$usage" && ok "--help names $word" || fail "--help lacks $word"
  done
  for section in KEYS DRIVES ENVIRONMENT "EXIT STATUS"; do
    grep -qx "$section" <<< "$text" || fail "the page has no section $section"
  done
  local status
  status=$(sed -n '/^EXIT STATUS$/,/^[A-Z]/p' <<< "$text")
  for code in 0 1 255; do
    grep -qE "^ +$code( |$)" <<< "$status" && ok "exit code $code described" ||
      fail "exit code $code is not under EXIT STATUS"
  done
}

png_size() {  # PNG -> WIDTHxHEIGHT from its header
  python3 -c 'import struct,sys; d=open(sys.argv[1],"rb").read(24); assert d[:8]==b"\x89PNG\r\n\x1a\n"; print("%dx%d" % struct.unpack(">II", d[16:24]))' "$1"
}

check_icon() {
  local svg=$1 icons=$2 scratch=$3
  need rsvg-convert librsvg2-bin
  need compare imagemagick
  rm -rf "$scratch" && mkdir -p "$scratch"
  # The build renders the SVG at each of the theme's sizes (packaging/linux/packaging.cmake).
  local size png got differing
  for size in 16 24 32 48 64 128 256; do
    png=$icons/${size}x$size/apps/org.volgauge.volgauge.png
    got=$(png_size "$png" 2> /dev/null)
    [ "$got" = ${size}x$size ] && ok "the ${size} px icon is $got" ||
      { fail "$png is ${got:-no PNG}, not ${size} x ${size}"; continue; }
    rsvg-convert -w $size -h $size "$svg" -o "$scratch/rendered-$size.png" || fail "rsvg-convert $svg"
    # Rendered again, the same bytes: the build's icons are reproducible.
    cmp -s "$png" "$scratch/rendered-$size.png" && ok "the ${size} px icon is the SVG's rendering, byte for byte" ||
      fail "the ${size} px icon is not the bytes rsvg-convert renders of the SVG again"
  done
  # The Linux window's icon is the SVG's rendering at 64 px.
  local bmp=$5
  rsvg-convert -w 64 -h 64 "$svg" -o "$scratch/svg-64.png"
  differing=$(compare -metric AE -fuzz 5% "$bmp" "$scratch/svg-64.png" null: 2>&1)
  [[ "$differing" =~ ^[0-9]+$ ]] && [ "$differing" -le 64 ] &&
    ok "the window's icon is the SVG's rendering at 64 px ($differing pixels differ)" ||
    fail "the window's icon is not the SVG's rendering ($differing pixels differ): packaging/linux/make-window-icon.sh"
  # The Windows icon: each of its pictures is the SVG's rendering at that size.
  local ico=$4
  if ! command -v icotool > /dev/null; then
    echo "note: icotool is not installed (Debian package icoutils): $ico is not checked"
    return
  fi
  local width
  for width in 16 32 48 256; do
    rsvg-convert -w $width -h $width "$svg" -o "$scratch/svg-$width.png"
    icotool -x -w $width -o "$scratch/ico-$width.png" "$ico" 2> /dev/null ||
      { fail "$ico has no $width px picture"; continue; }
    differing=$(compare -metric AE -fuzz 5% "$scratch/ico-$width.png" "$scratch/svg-$width.png" null: 2>&1)
    [[ "$differing" =~ ^[0-9]+$ ]] && [ "$differing" -le $((width * width / 64)) ] &&
      ok "the icon's $width px picture is the SVG's ($differing pixels differ)" ||
      fail "the icon's $width px picture is not the SVG's ($differing differ): packaging/windows/make-ico.sh"
  done
}

check_deb() {
  local build=$1 version=$2 source=$3 scratch=$4
  need dpkg-deb dpkg
  need dpkg-shlibdeps dpkg-dev
  rm -rf "$scratch" && mkdir -p "$scratch"
  "$source/packaging/linux/make-deb.sh" "$build" "$scratch/out" > "$scratch/make-deb.txt" 2>&1 ||
    { cat "$scratch/make-deb.txt"; fail "make-deb.sh"; finish; }
  local debs=("$scratch"/out/*.deb)
  [ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || { fail "make-deb.sh made ${#debs[@]} packages"; finish; }
  local deb=${debs[0]}
  echo "package: $(basename "$deb")"
  [ "$(basename "$deb")" = "volgauge_${version}_$(dpkg --print-architecture).deb" ] ||
    fail "the package's file name is not volgauge_VERSION_ARCH.deb"
  check_lintian "$deb" "$build"

  # The control data.
  [ "$(dpkg-deb -f "$deb" Package)" = volgauge ] || fail "the package is not named volgauge"
  [ "$(dpkg-deb -f "$deb" Version)" = "$version" ] && ok "version $version" ||
    fail "version $(dpkg-deb -f "$deb" Version), expected $version"
  [[ "$(dpkg-deb -f "$deb" Maintainer)" =~ ^[^\<]+\ \<[^@\ ]+@[^@\ ]+\>$ ]] &&
    ok "the maintainer has an address" || fail "Maintainer: $(dpkg-deb -f "$deb" Maintainer)"
  local depends
  depends=$(dpkg-deb -f "$deb" Depends)
  echo "Depends: $depends"
  for library in 'libsdl2-2\.0-0 \(>= ' 'libc6 \(>= '; do
    grep -qE "(^|, )$library" <<< "$depends" && ok "depends on ${library%% *}" ||
      fail "Depends lacks ${library%% *} with a version"
  done
  # What SDL's Wayland driver loads at run time.
  for library in libegl1 libgl1; do
    grep -qE "(^|, )$library(,|$| )" <<< "$depends" && ok "depends on $library" || fail "Depends lacks $library"
  done
  mkdir -p "$scratch/control"
  dpkg-deb -e "$deb" "$scratch/control"
  local where
  for where in "$build" "$source"; do
    if grep -rqF "$where" "$scratch/control"; then fail "the control data names $where"; fi
  done

  # The contents, as the package lists them.
  local contents
  contents=$(dpkg-deb -c "$deb" | awk '{s = $6; for (i = 7; i <= NF; i++) s = s " " $i; print s}')
  local id=org.volgauge.volgauge
  for file in ./usr/bin/volgauge ./usr/share/volgauge/VOLGAUGE.DOC ./usr/share/man/man1/volgauge.1.gz \
      ./usr/share/applications/$id.desktop ./usr/share/metainfo/$id.metainfo.xml \
      ./usr/share/icons/hicolor/scalable/apps/$id.svg ./usr/share/icons/hicolor/{16x16,24x24,32x32}/apps/$id.png \
      ./usr/share/icons/hicolor/{48x48,64x64,128x128,256x256}/apps/$id.png \
      ./usr/share/doc/volgauge/copyright ./usr/share/doc/volgauge/changelog.gz; do
    grep -qx -- "$file" <<< "$contents" || fail "the package lacks $file"
  done
  local in_bin
  in_bin=$(grep '^\./usr/bin/.' <<< "$contents" | grep -vx './usr/bin/volgauge')
  [ -z "$in_bin" ] && ok "usr/bin holds only the program" || fail "usr/bin holds more: $in_bin"

  # Unpacked in a scratch root: the installed binary runs, and the link finds the text.
  local root=$scratch/unpacked
  dpkg-deb -x "$deb" "$root" || fail "dpkg-deb -x"
  local said
  said=$("$root/usr/bin/volgauge" --version 2>&1)
  [ $? -eq 0 ] && [ "$(head -1 <<< "$said")" = "volgauge $version" ] && grep -q '^Licence: MIT' <<< "$said" &&
    ok "the installed volgauge says '$said'" || fail "the installed volgauge --version said '$said'"
  cmp -s "$root/usr/share/volgauge/VOLGAUGE.DOC" "$source/packaging/VOLGAUGE.DOC" ||
    fail "share/volgauge/VOLGAUGE.DOC is not packaging/VOLGAUGE.DOC"
  cmp -s "$root/usr/share/doc/volgauge/copyright" "$source/packaging/linux/copyright" ||
    fail "the copyright file is not packaging/linux/copyright"
  local changelog
  changelog=$(gzip -dc "$root/usr/share/doc/volgauge/changelog.gz")
  [[ "$(head -1 <<< "$changelog")" == "volgauge ($version) unstable; urgency=medium" ]] &&
    ok "the changelog's top entry is $version" || fail "the changelog starts '$(head -1 <<< "$changelog")'"
  if readelf -S "$root/usr/bin/volgauge" | grep -qE '\.symtab|\.debug_'; then
    fail "the program is not stripped"
  else
    ok "the program is stripped"
  fi
  # A sanitizer build's binary keeps its source paths for its reports: look at the rest only.
  local sanitized=()
  grep -qE '(^|, )libasan' <<< "$depends" && sanitized=(--exclude=volgauge)
  for where in "$build" "$source"; do
    if grep -rqF "${sanitized[@]}" "$where" "$root"; then fail "an installed file names $where"; fi
  done
  check_doc_found_in_a_window "$root" "$source" "$scratch/window"

  # Installed and purged by dpkg in a scratch root that knows this system's packages, so
  # that the dependencies are checked; afterwards nothing of the package is left.
  local dpkg_root=$scratch/root
  mkdir -p "$dpkg_root/var/lib/dpkg/info" "$dpkg_root/var/lib/dpkg/updates" \
    "$dpkg_root/var/lib/dpkg/triggers"
  cp /var/lib/dpkg/status "$dpkg_root/var/lib/dpkg/status"
  touch "$dpkg_root/var/lib/dpkg/available"
  # The other packages' file lists are not copied: dpkg notes each one as missing.
  local dpkg_opts=(--root="$dpkg_root" --force-not-root --log=/dev/null)
  if dpkg "${dpkg_opts[@]}" -i "$deb" > "$scratch/dpkg-install.txt" 2>&1; then
    ok "dpkg installs it with its dependencies met"
  else
    grep -v 'files list file for package' "$scratch/dpkg-install.txt"
    fail "dpkg -i in a scratch root"
  fi
  [ -x "$dpkg_root/usr/bin/volgauge" ] || fail "dpkg installed no usr/bin/volgauge"
  dpkg "${dpkg_opts[@]}" --purge volgauge > "$scratch/dpkg-purge.txt" 2>&1 || fail "dpkg --purge"
  local left
  left=$(cd "$dpkg_root" && find . -mindepth 1 -not -path './var' -not -path './var/*')
  [ -z "$left" ] && ok "purged, nothing is left" || fail "left after the purge: $left"
  ls "$dpkg_root/var/lib/dpkg/info" | grep -q '^volgauge\.' && fail "dpkg still keeps volgauge's files"
}

# The package as the release builds it (packaging/linux/deb-buildflags.sh's flags, a Release
# build of the source in a folder of its own): hardening-check finds every protection, or each
# line it still prints is one docs/linux.md explains under "Hardening".
check_hardening() {
  local source=$1 scratch=$2
  need dpkg-buildflags dpkg-dev
  need dpkg-shlibdeps dpkg-dev
  need hardening-check devscripts
  need objdump binutils
  rm -rf "$scratch" && mkdir -p "$scratch"
  local flags
  flags=$(cd "$source" && packaging/linux/deb-buildflags.sh) || { fail "deb-buildflags.sh"; finish; }
  (
    eval "$flags"
    cmake -S "$source" -B "$scratch/build" -DCMAKE_BUILD_TYPE=Release -DVOLGAUGE_TESTS=OFF \
      -DCMAKE_CXX_FLAGS="$CPPFLAGS $CXXFLAGS" -DCMAKE_EXE_LINKER_FLAGS="$LDFLAGS" &&
      cmake --build "$scratch/build" -j 4 --target deb
  ) > "$scratch/build.txt" 2>&1 || { tail -30 "$scratch/build.txt"; fail "building the package"; finish; }
  local flag
  for flag in -fstack-clash-protection -D_FORTIFY_SOURCE=2 -fstack-protector-strong; do
    grep -q -- "^CMAKE_CXX_FLAGS:.* $flag\( \|$\)" "$scratch/build/CMakeCache.txt" && ok "built with $flag" ||
      fail "not built with $flag"
  done
  local debs=("$scratch"/build/*.deb)
  dpkg-deb -x "${debs[0]}" "$scratch/root" || { fail "dpkg-deb -x ${debs[0]}"; finish; }
  local program=$scratch/root/usr/bin/volgauge
  if [ "$(dpkg --print-architecture)" = amd64 ]; then
    grep -q -- "^CMAKE_CXX_FLAGS:.* -fcf-protection\( \|$\)" "$scratch/build/CMakeCache.txt" &&
      [ "$(objdump -d "$program" | grep -c endbr64)" -gt 0 ] && ok "built with -fcf-protection (endbr64 in the program)" ||
      fail "not built with -fcf-protection"
  fi
  local said line explained
  said=$(hardening-check "$program" 2>&1)
  echo "$said"
  explained=$(sed -n '/^### Hardening$/,/^#/p' "$source/docs/linux.md")
  while IFS= read -r line; do
    line=${line# }
    [[ "$line" == *": yes" ]] && continue
    grep -qF -- "- \`$line\`:" <<< "$explained" && ok "explained in docs/linux.md: $line" ||
      fail "hardening-check: '$line', which docs/linux.md does not explain"
  done < <(tail -n +2 <<< "$said")
  grep -qx ' Position Independent Executable: yes' <<< "$said" && grep -qx ' Stack protected: yes' <<< "$said" &&
    grep -qx ' Read-only relocations: yes' <<< "$said" && grep -qx ' Immediate binding: yes' <<< "$said" &&
    ok "PIE, stack protector, relro and bind-now" || fail "hardening-check misses PIE, stack protector, relro or bind-now"
}

# The unpacked program in a window with C: at the scratch root and no package directory on
# PATH: the hint bar is bare, since the program finds VOLGAUGE.DOC in the data directory
# beside its bin/; with that file gone the bar says that VOLGAUGE.DOC is not found.
check_doc_found_in_a_window() {
  local root=$1 source=$2 out=$3 tool
  for tool in Xvfb xdotool import python3; do
    command -v "$tool" > /dev/null && continue
    echo "skipped: the window check, $tool is not installed (scripts/install-deps.sh installs it)"
    return
  done
  local name want
  mkdir -p "$out"
  for name in installed missing; do
    want=plain
    if [ $name = missing ]; then
      rm "$root/usr/share/volgauge/VOLGAUGE.DOC"
      want=notice
    fi
    (cd "$root" && VOLGAUGE_DRIVES="C=$root" VOLGAUGE_ADAPTER=vga PATH=/usr/bin:/bin \
      "$source/tests/e2e/xvfb-drive" -o "$out/$name" -t 20 -k "pass shot:bar Escape" \
      -- "$root/usr/bin/volgauge" > "$out/$name.txt" 2>&1)
    local seen
    seen=$(python3 "$source/tests/packaging/hint_bar.py" "$out/$name/bar.png" 2>&1)
    [ "$seen" = "$want" ] && ok "hint bar $want, VOLGAUGE.DOC $name" ||
      fail "hint bar $seen, VOLGAUGE.DOC $name; expected $want ($out/$name): $(cat "$out/$name.txt")"
  done
}

# Debian's package checker: no error and no warning, also the pedantic ones it shows. A
# tree built without Debian's hardening flags (not the release's) leaves out their tags.
check_lintian() {
  local deb=$1 build=$2
  if ! command -v lintian > /dev/null; then
    echo "note: lintian is not installed (scripts/install-deps.sh installs it), its check is left out"
    return
  fi
  local suppress=()
  grep -q -- '-D_FORTIFY_SOURCE' "$build/CMakeCache.txt" ||
    suppress=(--suppress-tags hardening-no-fortify-functions,hardening-no-bindnow,hardening-no-relro)
  local said
  said=$(lintian --pedantic "${suppress[@]}" "$deb" 2>&1 | grep -v 'running with root privileges')
  grep -qE '^[EW]: ' <<< "$said" && fail "lintian: $said" || ok "lintian --pedantic: no error, no warning"
  [ -n "$said" ] && echo "$said"
  return 0
}

case "${1:-}" in
  desktop) check_desktop "$2" ;;
  metainfo) check_metainfo "$2" "$3" ;;
  manual) check_manual "$2" "$3" ;;
  icon) check_icon "$2" "$3" "$4" "$5" "$6" ;;
  deb) check_deb "$2" "$3" "$4" "$5" ;;
  hardening) check_hardening "$2" "$3" ;;
  *) echo "usage: $0 desktop|metainfo|manual|icon|deb|hardening ..."; exit 2 ;;
esac
finish
