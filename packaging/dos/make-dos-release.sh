#!/usr/bin/env bash
# The DOS downloads: make-dos-release.sh COM SOURCE-DIR RELEASE-DATE ZIP IMAGE
# ZIP holds VOLGAUGE.COM, VOLGAUGE.DOC, LICENSE.TXT and README.TXT (8.3 names, DOS line
# ends); IMAGE is a 1.44 MB FAT12 diskette labelled VOLGAUGE with the same files. Every
# date is SOURCE_DATE_EPOCH (the release date when it is not set), and the volume serial
# number is made from it as DOS makes one from the time, so two builds give the same bytes.
set -euo pipefail
com=$1 source=$2 release_date=$3 zip=$(realpath -m "$4") image=$(realpath -m "$5")
export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(date -u -d "$release_date" +%s)}
export TZ=UTC  # FAT and zip keep local times: these are UTC
for tool in mformat mcopy zip; do
  command -v "$tool" > /dev/null ||
    { echo "make-dos-release.sh: $tool is not installed (scripts/install-deps.sh installs it)" >&2; exit 1; }
done
stage=$(dirname "$zip")/dos-release
rm -rf "$stage"
mkdir -p "$stage"
cp "$com" "$stage/VOLGAUGE.COM"
"$source/packaging/crlf.sh" "$source/packaging/dos/VOLGAUGE.DOC" "$stage/VOLGAUGE.DOC"
"$source/packaging/crlf.sh" "$source/LICENSE" "$stage/LICENSE.TXT"
"$source/packaging/crlf.sh" "$source/packaging/dos/README.TXT" "$stage/README.TXT"
"$source/packaging/make-zip.sh" "$zip" "$stage" "$release_date"

# mtools reads its settings from these files: none of this machine's may change the image.
export MTOOLSRC=/dev/null
rm -f "$image"
mformat -i "$image" -C -f 1440 -v VOLGAUGE -N "$(printf '%08X' $((SOURCE_DATE_EPOCH & 0xFFFFFFFF)))" ::
# In name order, their dates kept (make-zip.sh set them).
files=()
while read -r name; do files+=("$stage/$name"); done < <(cd "$stage" && LC_ALL=C ls -1)
mcopy -m -i "$image" "${files[@]}" ::/
