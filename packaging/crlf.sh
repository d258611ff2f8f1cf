#!/usr/bin/env bash
# A text with DOS's and Windows' line ends, as Notepad and EDIT open it: crlf.sh IN OUT.
set -euo pipefail
sed 's/\r*$/\r/' "$1" > "$2"
