#!/usr/bin/env bash
# The arm64 package installed as a person installs it: in an arm64 Debian 12 root made with
# debootstrap (--foreign, then its second stage through qemu-aarch64-static),
# `apt-get install ./volgauge_VERSION_arm64.deb` installs it with what it names; `volgauge
# --version` and `--drives` run there, and the window started from that root on an Xvfb of
# this machine shows C:'s figures after c. The root is an ext4 image of its own, loop-mounted,
# so that C: holds still. ARM programs start there through a binfmt_misc registration made in
# a user namespace of the check's own (Linux 6.7 and later), which nothing else sees.
# Slow (the root comes from the package mirror): it runs when VOLGAUGE_DEBIAN_ROOT_CHECK=1.
# usage: arm64_root.sh BUILD-DIR VOLGAUGE-SIM OUTDIR  (BUILD-DIR: an arm64 build)
set -uo pipefail
. "$(dirname "$0")/../lib/checks.sh"
BUILD=$(realpath "$1")
SIM=$(realpath "$2")
OUT=$(realpath -m "$3")
HERE=$(cd "$(dirname "$0")" && pwd)
DRIVE="$HERE/../e2e/xvfb-drive" CHECK="$HERE/../e2e/check.py"
MIRROR=${VOLGAUGE_DEBIAN_MIRROR:-http://deb.debian.org/debian}
ROOT=$OUT/root
fail() { echo "FAIL: $*"; exit 1; }

if [ -z "${VOLGAUGE_IN_ROOT_NAMESPACE:-}" ]; then
  [ "${VOLGAUGE_DEBIAN_ROOT_CHECK:-}" = 1 ] ||
    skip "slow, it makes a Debian root from the package mirror: set VOLGAUGE_DEBIAN_ROOT_CHECK=1"
  need_tools debootstrap:debootstrap qemu-aarch64-static:qemu-user-static unshare:util-linux \
    mkfs.ext4:e2fsprogs Xvfb:xvfb xdotool:xdotool import:imagemagick python3:python3
  private_mount_namespace "$@" || skip "no mount namespace of its own can be made here (unshare -m)"
  [ -d /proc/sys/fs/binfmt_misc ] || skip "this kernel has no binfmt_misc"
  unshare --user --map-root-user --mount sh -c 'mount -t binfmt_misc none /proc/sys/fs/binfmt_misc' \
    2> /dev/null || skip "binfmt_misc cannot be mounted in a user namespace here (Linux 6.7 and later)"
  python3 -c 'import sys, urllib.request; urllib.request.urlopen(sys.argv[1], timeout=20)' \
    "$MIRROR/dists/bookworm/Release" 2> /dev/null || skip "the package mirror $MIRROR cannot be reached"
  rm -rf "$OUT" && mkdir -p "$OUT" "$ROOT"
  cmake --build "$BUILD" --target deb > "$OUT/deb.txt" 2>&1 || fail "the package: $(tail -5 "$OUT/deb.txt")"
  DEB=$(tail -1 "$OUT/deb.txt" | grep -o '/.*_arm64\.deb')
  [ -f "$DEB" ] || DEB=$(ls "$BUILD"/volgauge_*_arm64.deb)
  truncate -s 3G "$OUT/root.img"
  mkfs.ext4 -q -F "$OUT/root.img" > "$OUT/mkfs.txt" 2>&1 || fail "mkfs.ext4: $(cat "$OUT/mkfs.txt")"
  mount -o loop "$OUT/root.img" "$ROOT" 2> "$OUT/mount.txt" ||
    skip "a loop mount cannot be made here: $(head -1 "$OUT/mount.txt")"
  trap 'umount -R "$ROOT" 2> /dev/null; rm -f "$OUT/root.img"' EXIT
  echo "debootstrap's first stage from $MIRROR"
  debootstrap --foreign --arch arm64 --variant=minbase bookworm "$ROOT" "$MIRROR" > "$OUT/first-stage.txt" 2>&1 ||
    fail "debootstrap --foreign: $(tail -3 "$OUT/first-stage.txt")"
  cp "$DEB" "$ROOT/tmp/"
  mkfifo "$OUT/go"
  # The namespace's user ids are this one's 0-65535, so that the root's files keep their owners.
  VOLGAUGE_IN_ROOT_NAMESPACE=1 unshare --user --pid --fork --mount --propagation private \
    "$0" "$@" &
  inner=$!
  in_namespace() { [ "$(readlink "/proc/$inner/ns/user")" != "$(readlink /proc/self/ns/user)" ]; }
  wait_until 10 "the user namespace" in_namespace || fail "no user namespace"
  echo "0 0 65536" > "/proc/$inner/uid_map" && echo "0 0 65536" > "/proc/$inner/gid_map" ||
    fail "the user namespace's ids cannot be set"
  echo go > "$OUT/go"
  wait "$inner"
  exit $?
fi

# In the user namespace: root over ids 0-65535, a mount and process namespace of its own.
read -r _ < "$OUT/go"
# A /proc of this process namespace's own, so that its process ids are the ones in /proc.
mount -t proc proc /proc || fail "/proc of the namespace"
mount -t binfmt_misc none /proc/sys/fs/binfmt_misc || fail "binfmt_misc"
# qemu-user-static's own registration, the interpreter opened now ("F"), so that it runs in the root.
sed -n 's|:[^:]*:[^:]*$|:/usr/bin/qemu-aarch64-static:F|p' /usr/lib/binfmt.d/qemu-aarch64.conf \
  > /proc/sys/fs/binfmt_misc/register || fail "the binfmt_misc registration of qemu-aarch64-static"
mount --rbind /dev "$ROOT/dev" || fail "/dev in the root"
cp /etc/resolv.conf "$ROOT/etc/resolv.conf"
echo "debootstrap's second stage under qemu-aarch64-static"
# A user namespace may make no device node: debootstrap is told so as in a container
# (container=lxc), and finds the nodes of its first stage and the /dev bound above.
chroot "$ROOT" env container=lxc /debootstrap/debootstrap --second-stage > "$OUT/second-stage.txt" 2>&1 ||
  fail "debootstrap --second-stage: $(tail -5 "$OUT/second-stage.txt")"
# The second stage mounts /proc and /sys for itself and takes them away again.
mount -t proc proc "$ROOT/proc" && mount --rbind /sys "$ROOT/sys" || fail "/proc and /sys in the root"
[ "$(chroot "$ROOT" dpkg --print-architecture)" = arm64 ] || fail "the root is not arm64"
export DEBIAN_FRONTEND=noninteractive
deb=$(cd "$ROOT/tmp" && ls volgauge_*_arm64.deb)
chroot "$ROOT" apt-get update -q > "$OUT/apt-update.txt" 2>&1 || fail "apt-get update: $(tail -3 "$OUT/apt-update.txt")"
chroot "$ROOT" dpkg-query -W -f '${Package}\n' | sort > "$OUT/before.txt"
chroot "$ROOT" apt-get install -y -q "/tmp/$deb" > "$OUT/apt-install.txt" 2>&1 ||
  fail "apt-get install ./$deb: $(tail -5 "$OUT/apt-install.txt")"
chroot "$ROOT" dpkg-query -W -f '${Package}\n' | sort > "$OUT/after.txt"
echo "ok: apt-get install ./$deb: $(comm -13 "$OUT/before.txt" "$OUT/after.txt" | wc -l) packages installed (after.txt)"
# What it pulled in is what the package names and what those name in turn: nothing else.
chroot "$ROOT" apt-cache depends --recurse --no-suggests --no-conflicts --no-breaks --no-replaces \
  --no-enhances volgauge 2> /dev/null | sed -n 's/^  *|\?\(Depends\|PreDepends\|Recommends\): <*\([^>:]*\).*/\2/p;s/^\([a-z0-9][^ ]*\)$/\1/p' |
  sort -u > "$OUT/named.txt"
extra=$(comm -13 "$OUT/before.txt" "$OUT/after.txt" | comm -23 - "$OUT/named.txt")
[ -z "$extra" ] || fail "apt installed what the package does not name: $extra"

version=$(chroot "$ROOT" volgauge --version 2>&1) || fail "volgauge --version: $version"
echo "ok: volgauge --version: $version"
drives=$(chroot "$ROOT" volgauge --drives 2>&1) || fail "volgauge --drives: $drives"
echo "$drives" > "$OUT/drives.txt"
[ "$(echo "$drives" | head -1 | cut -c1-5)" = "C:  /" ] || fail "volgauge --drives: $drives"
echo "ok: volgauge --drives: $(echo "$drives" | tr '\n' ';')"

# The window from the root, on an Xvfb of this machine: its socket folder seen in the root.
mkdir -p "$ROOT/tmp/.X11-unix"
mount --bind /tmp/.X11-unix "$ROOT/tmp/.X11-unix" || fail "the X server's sockets in the root"
cat > "$OUT/in-root" <<RUN
#!/bin/sh
exec chroot "$ROOT" /usr/bin/volgauge "\$@"
RUN
chmod +x "$OUT/in-root"
drives=$(chroot "$ROOT" volgauge --drives) # again: the X server's folder is a mount of its own now
sim_drives=()
while read -r letter directory _; do
  s=$(python3 -c 'import os,sys; s=os.statvfs(sys.argv[1]); print(f"{s.f_blocks*s.f_frsize},{s.f_bavail*s.f_frsize}")' \
      "$ROOT$directory")
  sim_drives+=(--drive "${letter%:}=$s")
done <<< "$drives"
unset VOLGAUGE_DRIVES SDL_VIDEODRIVER
# The installed program finds its VOLGAUGE.DOC (the hint bar is bare), as the sim's in C:\ does.
"$SIM" "${sim_drives[@]}" --cwd 'C:\' --file 'C:\VOLGAUGE.DOC' --keys "c Esc" --screens "$OUT/sim" 2> "$OUT/sim.txt" ||
  fail "the sim: $(cat "$OUT/sim.txt")"
"$DRIVE" -o "$OUT/window" -t 60 -k "pass c pass shot:c Escape" -- "$OUT/in-root" > "$OUT/window.txt" 2>&1 ||
  fail "the window: $(tail -5 "$OUT/window.txt")"
python3 "$CHECK" screen "$OUT/window/c.png" "$OUT/sim-2.png" || exit 1
echo "ok: the window from the arm64 root shows C:'s figures (${sim_drives[1]}) after c"
echo "passed"
