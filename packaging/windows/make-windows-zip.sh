#!/usr/bin/env bash
# The Windows download: make-windows-zip.sh OBJCOPY STRIP EXE SOURCE-DIR RELEASE-DATE ZIP
# The stripped EXE (its debug information into ZIP's folder as VOLGAUGE.EXE.debug),
# VOLGAUGE.DOC, LICENSE.TXT and README.TXT with Windows' line ends. strip writes
# SOURCE_DATE_EPOCH as the program's link time; without it, the release date.
set -euo pipefail
objcopy=$1 strip=$2 exe=$3 source=$4 release_date=$5 zip=$(realpath -m "$6")
export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(date -u -d "$release_date" +%s)}
stage=$(dirname "$zip")/windows-zip
rm -rf "$stage"
mkdir -p "$stage"
"$objcopy" --only-keep-debug "$exe" "$(dirname "$zip")/VOLGAUGE.EXE.debug"
"$strip" --strip-all -o "$stage/VOLGAUGE.EXE" "$exe"
"$source/packaging/crlf.sh" "$source/packaging/windows/VOLGAUGE.DOC" "$stage/VOLGAUGE.DOC"
"$source/packaging/crlf.sh" "$source/LICENSE" "$stage/LICENSE.TXT"
"$source/packaging/crlf.sh" "$source/packaging/windows/README.TXT" "$stage/README.TXT"
"$source/packaging/make-zip.sh" "$zip" "$stage" "$release_date"
