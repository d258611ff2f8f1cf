#!/usr/bin/env bash
# A bind mount of a filesystem that already has a letter gets none, whether or
# not / is a mount point: `volgauge --drives` in a mount namespace of its own,
# with a folder of the root's filesystem bound elsewhere, and in a chroot whose
# / is a plain folder of that filesystem, with /usr and /etc bound into it (its
# mount table then has no entry for /). Skipped (77) where no private mount
# namespace can be made, or where the root's filesystem holds no storage (an
# overlay, say), since its bind mounts would get no letter anyway.
# usage: bind_mounts.sh VOLGAUGE
set -uo pipefail
HERE=$(cd "$(dirname "$0")" && pwd)
. "$HERE/../lib/checks.sh"
VOLGAUGE=$(realpath "$1")
need_tools unshare:util-linux findmnt:util-linux chroot:coreutils
unshare --mount --propagation private true 2> /dev/null ||
  skip "no private mount namespace can be made here (unshare --mount)"

read -r device source <<< "$(findmnt -no MAJ:MIN,SOURCE /)"
[[ "$source" == /dev/* && "$device" != 0:* ]] ||
  skip "the root's filesystem is $source ($device), no storage: its bind mounts get no letter anyway"
# A folder of the root's filesystem itself.
ROOT=""
for parent in "${TMPDIR:-/tmp}" /var/tmp /root; do
  [ -d "$parent" ] && [ "$(stat -c %d "$parent")" = "$(stat -c %d /)" ] || continue
  ROOT=$(mktemp -d "$parent/volgauge-bind.XXXXXX") && break
done
[ -n "$ROOT" ] || skip "no writable folder on the root's filesystem"
# Every mount is made in a namespace of its own that ends with the run (an
# unshare below), so none is left under ROOT when it is removed.
trap 'rm -rf --one-file-system "$ROOT"' EXIT
unset VOLGAUGE_DRIVES
# in_namespace SCRIPT ARG...: SCRIPT run by sh in a mount namespace of its own.
in_namespace() { unshare --mount --propagation private sh -ec "$@"; }

echo "== / a mount point: a folder of its filesystem bound elsewhere"
mkdir -p "$ROOT/folder" "$ROOT/again"
listing=$(in_namespace 'mount --bind "$1/folder" "$1/again"; "$2" --drives' sh "$ROOT" "$VOLGAUGE" 2>&1)
rc=$?
echo "$listing"
[ $rc = 0 ] && grep -q "^C:  /  " <<< "$listing" && ok "C: is /" || fail "exit code $rc, C: is not /"
grep -qF "$ROOT/again" <<< "$listing" && fail "the bind mount $ROOT/again has a letter" ||
  ok "the bind mount has no letter"

echo "== / no mount point: a chroot with /usr and /etc bound into it"
jail=$ROOT/jail
mkdir -p "$jail/usr" "$jail/etc" "$jail/proc" "$jail/program"
for link in bin lib lib32 lib64 libx32 sbin; do [ -L "/$link" ] && ln -s "$(readlink "/$link")" "$jail/$link"; done
cp "$VOLGAUGE" "$jail/program/volgauge"
# Read-only binds: nothing in the chroot can change the real /usr or /etc.
listing=$(in_namespace 'mount --bind -o ro /usr "$1/usr"; mount --bind -o ro /etc "$1/etc"
  mount -t proc proc "$1/proc"; chroot "$1" /program/volgauge --drives' sh "$jail" 2>&1)
rc=$?
echo "$listing"
[ $rc = 0 ] && ok "exit code 0" || fail "exit code $rc"
[ "$listing" = "C:  /  -  -" ] && ok "C: alone: /usr and /etc, bound from its own filesystem, have no letter" ||
  fail "more than C: in the chroot"

end_checks "bind mount"
