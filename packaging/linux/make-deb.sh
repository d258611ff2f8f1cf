#!/usr/bin/env bash
# The Debian package of a configured and built tree: make-deb.sh BUILD-DIR OUT-DIR
# writes OUT-DIR/volgauge_VERSION_ARCH.deb and prints its path. The files are what
# `cmake --install` puts under /usr, stripped as Debian strips them, with the copyright,
# the changelog and the md5sums Debian wants; every timestamp is SOURCE_DATE_EPOCH (the
# release day from CHANGELOG.md when it is not set), so that two builds give the same bytes.
set -euo pipefail
build=$(realpath "$1")
mkdir -p "$2"
out=$(realpath "$2")
here=$(dirname "$(realpath "$0")")
setting() { sed -n "s/^$1=//p" "$build/packaging/deb-settings"; }
version=$(setting version)
maintainer=$(setting maintainer)
source_dir=$(setting source_dir)
release_date=$(setting release_date)
export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(date -u -d "$release_date" +%s)}
arch=$(setting arch)
[ -n "$arch" ] || arch=$(dpkg --print-architecture)
strip=$(setting strip)
[ -n "$strip" ] || strip=strip
umask 022

work=$build/packaging/deb
root=$work/root
rm -rf "$work"
mkdir -p "$root/DEBIAN"
DESTDIR=$root cmake --install "$build" --prefix /usr > /dev/null
# As Debian's own packages are stripped (dh_strip).
"$strip" --remove-section=.comment --remove-section=.note --strip-unneeded "$root/usr/bin/volgauge"

doc=$root/usr/share/doc/volgauge
mkdir -p "$doc"
cp "$here/copyright" "$doc/copyright"
# A native package's changelog is changelog.gz.
python3 "$here/debian_changelog.py" "$source_dir/CHANGELOG.md" "$maintainer" > "$work/changelog"
gzip -9 -n -c "$work/changelog" > "$doc/changelog.gz"
# Each override says why in the file itself.
mkdir -p "$root/usr/share/lintian/overrides"
cp "$here/lintian-overrides" "$root/usr/share/lintian/overrides/volgauge"

# What the binary links against, as dpkg-shlibdeps finds it (it wants a debian/control).
mkdir -p "$work/shlibs/debian"
printf 'Source: volgauge\n\nPackage: volgauge\nArchitecture: any\n' > "$work/shlibs/debian/control"
# For another architecture, against its multiarch libraries (/usr/lib/TRIPLET).
host_arch=()
[ "$arch" = "$(dpkg --print-architecture)" ] ||
  mapfile -t host_arch < <(dpkg-architecture -a "$arch" 2> /dev/null)
depends=$(cd "$work/shlibs" && env "${host_arch[@]}" dpkg-shlibdeps -O "$root/usr/bin/volgauge" 2> "$work/shlibdeps.txt" |
          sed -n 's/^shlibs:Depends=//p')
[ -n "$depends" ] || { cat "$work/shlibdeps.txt" >&2; echo "make-deb.sh: dpkg-shlibdeps found nothing" >&2; exit 1; }
# SDL's Wayland driver makes every window a GL window and loads libEGL and libGL for it at
# run time, which dpkg-shlibdeps cannot see; without them no Wayland window can be made.
depends="$depends, libegl1, libgl1"

find "$root" -type d -exec chmod 0755 {} +
find "$root/usr" -type f -exec chmod 0644 {} +
chmod 0755 "$root/usr/bin/volgauge"
# Installed-Size as dpkg-gencontrol counts it: each file's KiB, rounded up.
size=$(find "$root/usr" -type f -printf '%s\n' | awk '{k += int(($1 + 1023) / 1024)} END {print k}')
size=$((size + $(find "$root/usr" -type d | wc -l)))
cat > "$root/DEBIAN/control" <<CONTROL
Package: volgauge
Version: $version
Architecture: $arch
Maintainer: $maintainer
Installed-Size: $size
Depends: $depends
Section: utils
Priority: optional
Description: disk-space meter in a window
 VolGauge shows how full a drive is: its size, the bytes used and free, the
 shares in per cent, and a meter that fills from the left with a click for
 each step. A row of buttons shows every drive, C: being the root filesystem
 and D: onwards the other storage filesystems. The picture is that of a
 display adapter of the time, shown at 4:3.
CONTROL
(cd "$root" && find usr -type f | LC_ALL=C sort | xargs md5sum) > "$root/DEBIAN/md5sums"
chmod 0644 "$root/DEBIAN/control" "$root/DEBIAN/md5sums"
find "$root" -exec touch --no-dereference --date="@$SOURCE_DATE_EPOCH" {} +

deb=$out/volgauge_${version}_${arch}.deb
dpkg-deb --root-owner-group -Zxz --build "$root" "$deb" > /dev/null
echo "$deb"
