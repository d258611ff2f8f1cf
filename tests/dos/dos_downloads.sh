#!/usr/bin/env bash
# The DOS downloads as a DOS user gets them: dos_downloads.sh ZIP IMAGE VOLGAUGE.COM SCRATCH-DIR
# The zip holds VOLGAUGE.COM (the build's), VOLGAUGE.DOC, LICENSE.TXT and README.TXT,
# nothing else, in 8.3 names; the texts have DOS line ends and fit an 80-column screen.
# The image is a 1.44 MB FAT12 diskette labelled VOLGAUGE holding the same files.
# Exit 0 passed, 1 failed, 77 skipped (unzip or mtools missing).
set -uo pipefail
zip=$1 image=$2 com=$3 scratch=$4
for tool in unzip mcopy mdir minfo; do
  command -v "$tool" > /dev/null ||
    { echo "skipped: $tool is not installed (scripts/install-deps.sh installs unzip, mtools)"; exit 77; }
done
export MTOOLSRC=/dev/null
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
ok() { echo "ok: $*"; }
want="LICENSE.TXT README.TXT VOLGAUGE.COM VOLGAUGE.DOC"
rm -rf "$scratch" && mkdir -p "$scratch/zip" "$scratch/image"

unzip -q "$zip" -d "$scratch/zip" || { echo "FAIL: unzip $zip"; exit 1; }
names=$(cd "$scratch/zip" && LC_ALL=C ls | tr '\n' ' ' | sed 's/ $//')
[ "$names" = "$want" ] && ok "the zip holds $names" || fail "the zip holds '$names', not '$want'"
for name in $names; do
  [[ "$name" =~ ^[A-Z0-9_-]{1,8}(\.[A-Z0-9_-]{1,3})?$ ]] || fail "$name is no 8.3 name"
done
cmp -s "$scratch/zip/VOLGAUGE.COM" "$com" && ok "VOLGAUGE.COM is the build's" ||
  fail "the zip's VOLGAUGE.COM is not $com"
for name in LICENSE.TXT README.TXT VOLGAUGE.DOC; do
  file=$scratch/zip/$name
  [ -s "$file" ] || { fail "$name is empty or missing"; continue; }
  bare=$(tr -d '\r' < "$file" | wc -l)
  crlf=$(grep -c $'\r$' "$file")
  [ "$bare" = "$crlf" ] && [ "$(tail -c 2 "$file" | od -An -tx1 | tr -d ' ')" = 0d0a ] ||
    fail "$name: $crlf of $bare lines end in CR LF (and the last must too)"
  wide=$(tr -d '\r' < "$file" | awk 'length > 79 {print NR}' | head -3 | tr '\n' ' ')
  [ -z "$wide" ] || fail "$name: lines $wide are wider than 79 columns"
  LC_ALL=C grep -q '[^[:print:][:space:]]' "$file" && fail "$name has characters outside ASCII"
done
[ "$failures" -eq 0 ] && ok "the texts have DOS line ends, ASCII, at most 79 columns"

size=$(stat -c %s "$image")
[ "$size" = 1474560 ] && ok "the image is 1,474,560 bytes" || fail "the image is $size bytes, not 1474560"
info=$(minfo -i "$image" :: 2>&1)
grep -q 'disk type="FAT12' <<< "$info" && grep -q 'disk label="VOLGAUGE   "' <<< "$info" &&
  grep -q 'small size: 2880 sectors' <<< "$info" && ok "FAT12, 2880 sectors, labelled VOLGAUGE" ||
  fail "the image is not a FAT12 1.44 MB diskette labelled VOLGAUGE: $info"
listed=$(mdir -b -i "$image" :: | sed 's#^::/##' | LC_ALL=C sort | tr '\n' ' ' | sed 's/ $//')
[ "$listed" = "$want" ] && ok "the image holds $listed" || fail "the image holds '$listed', not '$want'"
for name in $want; do
  mcopy -n -i "$image" "::/$name" "$scratch/image/$name" 2> /dev/null &&
    cmp -s "$scratch/image/$name" "$scratch/zip/$name" || fail "$name on the image is not the zip's"
done
[ "$failures" -eq 0 ] && echo passed && exit 0
echo "$failures failed"
exit 1
