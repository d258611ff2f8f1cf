#!/usr/bin/env bash
# A zip that two builds make byte for byte the same: make-zip.sh ZIP DIR RELEASE-DATE
# packs every file of DIR (no folders) in name order, with mode 0644, every time
# SOURCE_DATE_EPOCH (the release date when it is not set) as UTC, and no extra fields
# (zip -X leaves out owners and Unix times).
set -euo pipefail
zip_file=$(realpath -m "$1")
dir=$2
epoch=${SOURCE_DATE_EPOCH:-$(date -u -d "$3" +%s)}
rm -f "$zip_file"
cd "$dir"
chmod 0644 ./*
TZ=UTC touch --date="@$epoch" ./*
LC_ALL=C ls -1 | TZ=UTC zip -q -X -D -9 "$zip_file" -@
