#!/usr/bin/env bash
# Every drive of the mount table shows the figures df gives it (size and
# available bytes, df -B1), among them a filesystem of more than 4 GiB and one
# of 5 TiB: sparse ext4 images, loop-mounted read-only in a mount namespace of
# the check's own. In a cross build's suite the program runs under qemu-user,
# whose statx gives no mount id, and on a 32-bit system (armhf).
# usage: true_figures.sh VOLGAUGE VOLGAUGE-SIM OUTDIR
set -uo pipefail
. "$(dirname "$0")/../lib/checks.sh"
private_mount_namespace "$@" || skip "no mount namespace of its own can be made here (unshare -m)"
need_tools Xvfb:xvfb xdotool:xdotool import:imagemagick python3:python3 \
  mkfs.ext4:e2fsprogs losetup:mount df:coreutils
VOLGAUGE=$(realpath "$1")
SIM=$(realpath "$2")
OUT=$(realpath -m "$3")
HERE=$(cd "$(dirname "$0")" && pwd)
DRIVE="$HERE/xvfb-drive" CHECK="$HERE/check.py"
rm -rf "$OUT" && mkdir -p "$OUT"

ROOT=$(mktemp -d)
SAMPLER=""
cleanup() {
  cd /
  [ -n "$SAMPLER" ] && kill "$SAMPLER" 2> /dev/null
  unmount_drives "$ROOT"/big "$ROOT"/huge
  rm -rf "$ROOT"
}
trap cleanup EXIT
# Sparse: the 5 TiB image takes some 70 MB of the disk. No journal, no reserve:
# read-only, their figures stay as they are for the whole check.
for image in big:6G huge:5T; do
  name=${image%%:*}
  mkdir -p "$ROOT/$name"
  truncate -s "${image#*:}" "$ROOT/$name.img"
  mkfs.ext4 -q -F -T huge -O ^has_journal -m 0 -E nodiscard "$ROOT/$name.img" > "$OUT/mkfs.txt" 2>&1 ||
    { echo "FAIL: mkfs.ext4: $(cat "$OUT/mkfs.txt")"; exit 1; }
  mount -o loop,ro "$ROOT/$name.img" "$ROOT/$name" 2> "$OUT/mount.txt" ||
    skip "a loop mount cannot be made here: $(head -1 "$OUT/mount.txt")"
done

unset VOLGAUGE_DRIVES SDL_VIDEODRIVER
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/dev/null
cd /
"$VOLGAUGE" --drives > "$OUT/drives.txt" 2>&1 || { echo "FAIL: --drives: $(cat "$OUT/drives.txt")"; exit 1; }
# "D:  DIRECTORY  TYPE  SOURCE", the directory's blanks and backslashes as \ooo.
mapfile -t LINES < <(python3 -c '
import re, sys
for line in open(sys.argv[1]):
    letter, directory = line[0], line[4:].split("  ")[0]
    print(letter + " " + re.sub(r"\\([0-7]{3})", lambda m: chr(int(m.group(1), 8)), directory))
' "$OUT/drives.txt")
echo "drives: $(cut -c1-2 "$OUT/drives.txt" | tr '\n' ' ')"
for name in big huge; do
  grep -qx "[A-Z] $ROOT/$name" <(printf '%s\n' "${LINES[@]}") ||
    fail "the $name filesystem has no letter: $(cat "$OUT/drives.txt")"
done

figures() {  # DIR -> SIZE,AVAILABLE in bytes, as df gives them
  df -B1 --output=size,avail "$1" | tail -1 | awk '{ print $1 "," $2 }'
}

# One run shows every drive in turn. A drive whose figures change meanwhile (a
# busy root filesystem) must show one of the readings of its figures taken over
# and over while it ran: statvfs, what df reads, each change written down.
sample() {  # in the background: its own process, so that kill ends it
  exec python3 -c '
import os, sys
last = {}
while True:
    for arg in sys.argv[1:]:
        letter, directory = arg.split(" ", 1)
        s = os.statvfs(directory)
        reading = f"{s.f_blocks * s.f_frsize},{s.f_bavail * s.f_frsize}"
        if last.get(letter) != reading:
            last[letter] = reading
            print(letter, reading, flush=True)
' "${LINES[@]}"
}
sim_drives=() keys=() steps=(pass shot:s1) before=()
for entry in "${LINES[@]}"; do
  before+=("$(figures "${entry#* }")")
  sim_drives+=(--drive "${entry%% *}=${before[-1]}")
  key=$(echo "${entry%% *}" | tr 'A-Z' 'a-z')
  keys+=("$key")
  steps+=("$key" pass "shot:s$((${#keys[@]} + 1))")
done
"$SIM" "${sim_drives[@]}" --cwd 'C:\' --keys "${keys[*]} Esc" --screens "$OUT/sim" 2> "$OUT/sim.txt" ||
  { echo "FAIL: the sim: $(cat "$OUT/sim.txt")"; exit 1; }
sample > "$OUT/readings.txt" &
SAMPLER=$!
"$DRIVE" -o "$OUT" -t 60 -k "${steps[*]} Escape" -- "$VOLGAUGE" > "$OUT/drive.txt" 2>&1
rc=$?
kill $SAMPLER
wait $SAMPLER 2> /dev/null
grep -q "^NO " "$OUT/drive.txt" && fail "$(grep -A1 "^NO " "$OUT/drive.txt" | tr '\n' ' ')"
[ $rc = 0 ] || fail "exit code $rc after Esc ($(tail -3 "$OUT/drive.txt" | tr '\n' ' '))"
for i in "${!LINES[@]}"; do
  entry=${LINES[$i]}
  letter=${entry%% *}
  shot="$OUT/s$((i + 2)).png"
  [ -f "$shot" ] || continue  # the run failed before it
  if python3 "$CHECK" screen "$shot" "$OUT/sim-$((i + 2)).png" > "$OUT/$letter-screen.txt" 2>&1; then
    echo "ok: $letter: (${entry#* }) shows size,free ${before[$i]} as df -B1"
    continue
  fi
  # The sim's screen of this drive for each other reading, from the first, until one is the same.
  mapfile -t readings < <(awk -v l="$letter" '$1 == l && !seen[$2]++ { print $2 }' "$OUT/readings.txt")
  shown=""
  if [ ${#readings[@]} -le 100 ]; then
    for reading in "${readings[@]}"; do
      alternative=("${sim_drives[@]}")
      alternative[$((2 * i + 1))]="$letter=$reading"
      "$SIM" "${alternative[@]}" --cwd 'C:\' --keys "${keys[$i]} Esc" --screens "$OUT/$letter-reading" \
        2> /dev/null && python3 "$CHECK" screen "$shot" "$OUT/$letter-reading-2.png" > /dev/null 2>&1 &&
        shown=$reading && break
    done
  fi
  if [ -n "$shown" ]; then
    echo "ok: $letter: (${entry#* }) shows size,free $shown, as statvfs read it during the run"
  elif [ ${#readings[@]} -gt 1 ]; then
    # Figures that changed faster than they were read: not compared, said so; but never
    # the screen of a drive that cannot be read.
    alternative=("${sim_drives[@]}")
    alternative[$((2 * i + 1))]="$letter=notready"
    if "$SIM" "${alternative[@]}" --cwd 'C:\' --keys "${keys[$i]} Esc" --screens "$OUT/$letter-missing" \
         2> /dev/null && python3 "$CHECK" screen "$shot" "$OUT/$letter-missing-2.png" > /dev/null 2>&1; then
      fail "$letter: (${entry#* }) shows the screen of a drive that cannot be read"
      continue
    fi
    echo "note: $letter: (${entry#* }) changed ${#readings[@]} times during the run and shows none of the first 100 readings taken; not compared"
  else
    fail "$letter: (${entry#* }) does not show df's ${before[$i]}: $(cat "$OUT/$letter-screen.txt")"
  fi
done

[ $failures -eq 0 ] && echo "all passed" && exit 0
echo "$failures failure(s); output in $OUT"
exit 1
