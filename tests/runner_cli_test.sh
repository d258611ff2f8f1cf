#!/usr/bin/env bash
# volgauge-sim as a user calls it: outputs, last stderr line and exit status.
set -u
sim=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# expect STATUS STDERR-REGEX -- ARGS...
expect() {
  local status=$1 pattern=$2
  shift 3
  "$sim" "$@" > "$dir/out" 2> "$dir/err"
  local got=$?
  [ "$got" = "$status" ] || fail "$* -> status $got, wanted $status ($(tail -1 "$dir/err"))"
  grep -Eq "$pattern" "$dir/err" || fail "$* -> stderr lacks /$pattern/: $(cat "$dir/err")"
}

expect 0 '^exit=0 drive=C dir=C:\\$' -- --keys "d Esc" --drive C=1000,500 --drive D=2000,100 --screens "$dir/s"
[ -s "$dir/s-2.png" ] || fail "no screen of the second key read"
[ "$(tail -1 "$dir/err")" = 'exit=0 drive=C dir=C:\' ] || fail "last stderr line: $(tail -1 "$dir/err")"

expect 0 '^exit=0' -- --drive C=1457664,532480 --keys Esc --sound "$dir/sound.txt" \
  --draw-log "$dir/draw.txt" --dos-log "$dir/dos.txt"
grep -q '^text 238 198 15 "   1,457,664 Disk Size."$' "$dir/draw.txt" || fail "no size caption"
grep -q '^text -1 49 0 "          63% used."$' "$dir/draw.txt" || fail "no used label"
grep -q '^text 468 49 0 "          37% free."$' "$dir/draw.txt" || fail "no free label"
[ "$(grep -c '^on 680$' "$dir/sound.txt")" = 179 ] || fail "clicks: $(grep -c '^on 680$' "$dir/sound.txt")"
[ "$(grep -c '^size 3 -> 1457664$' "$dir/dos.txt")" = 3 ] || fail "size queries"

expect 1 '^exit=1' -- --adapter none --keys Esc
[ "$(cat "$dir/out")" = $'Graphics Error:  Graphics hardware not detected\r' ] || fail "console line: $(cat -A "$dir/out")"
expect 255 '^exit=255 drive=D' -- --drive C=1,1 --drive D=1,1 --keys "Break"
expect 3 'keys ran out' -- --drive C=1,1 --keys "d"
expect 2 "unknown adapter 'vgaa'" -- --adapter vgaa
expect 2 "bad key 'Escape'" -- --keys "Escape"
expect 2 "bad --drive" -- --drive C=12
expect 2 "bad --drive" -- --drive 1=1,1
expect 2 "bad --equipment" -- --equipment 0x1FFFF
expect 2 "missing value after --keys" -- --keys
expect 2 "unknown option '--bogus'" -- --bogus 1
expect 2 "cannot write" -- --keys Esc --screens "$dir/no/such/dir/s"
"$sim" --help | grep -q -- '--adapter NAME' || fail "--help"

[ "$failures" = 0 ] && echo "runner: all checks passed"
exit "$failures"
