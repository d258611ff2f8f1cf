#!/usr/bin/env bash
# volgauge-sim as a user calls it: outputs, last stderr line and exit status;
# what it refuses before the program starts, and writes that fail.
set -u
sim=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
failures=0
fail() {
  local message="$*"
  echo "FAIL: ${message:0:300}"
  failures=$((failures + 1))
}

# expect STATUS STDERR-REGEX -- ARGS...
expect() {
  local status=$1 pattern=$2
  shift 3
  "$sim" "$@" > "$dir/out" 2> "$dir/err"
  local got=$?
  [ "$got" = "$status" ] || fail "$* -> status $got, wanted $status ($(tail -1 "$dir/err"))"
  grep -Eq -- "$pattern" "$dir/err" || fail "$* -> stderr lacks /$pattern/: $(cat "$dir/err")"
}

# refused REGEX ARGS...: exit status 2 and one line on stderr before the program
# starts: no console text, no exit line, and the --sound file given first never made.
refused() {
  local pattern=$1
  shift
  rm -f "$dir/refused.txt"
  "$sim" --sound "$dir/refused.txt" "$@" > "$dir/out" 2> "$dir/err"
  local got=$?
  [ "$got" = 2 ] || fail "$* -> status $got, wanted 2 ($(tail -1 "$dir/err"))"
  [ "$(wc -l < "$dir/err")" = 1 ] || fail "$* -> not one line on stderr: $(cat "$dir/err")"
  [ "$(wc -c < "$dir/err")" -le 300 ] || fail "$* -> a long message: $(cat "$dir/err")"
  grep -Eq -- "$pattern" "$dir/err" || fail "$* -> stderr lacks /$pattern/: $(cat "$dir/err")"
  [ -s "$dir/out" ] && fail "$* -> the program ran: $(cat "$dir/out")"
  [ -e "$dir/refused.txt" ] && fail "$* -> an output was opened"
  return 0
}

expect 0 '^exit=0 drive=C dir=C:\\$' -- --keys "d Esc" --drive C=1000,500 --drive D=2000,100 --screens "$dir/s"
[ -s "$dir/s-2.png" ] || fail "no screen of the second key read"
[ "$(tail -1 "$dir/err")" = 'exit=0 drive=C dir=C:\' ] || fail "last stderr line: $(tail -1 "$dir/err")"
grep -q '^screens: 2 written as ' "$dir/err" || fail "screens line: $(cat "$dir/err")"

expect 0 '^exit=0' -- --drive C=1457664,532480 --keys Esc --sound "$dir/sound.txt" \
  --draw-log "$dir/draw.txt" --dos-log "$dir/dos.txt" --timeline "$dir/timeline.txt"
grep -q '^text 238 198 15 "   1,457,664 Disk Size."$' "$dir/draw.txt" || fail "no size caption"
grep -q '^text -1 49 0 "          63% used."$' "$dir/draw.txt" || fail "no used label"
grep -q '^text 468 49 0 "          37% free."$' "$dir/draw.txt" || fail "no free label"
[ "$(grep -c '^on 680$' "$dir/sound.txt")" = 179 ] || fail "clicks: $(grep -c '^on 680$' "$dir/sound.txt")"
[ "$(grep -c '^size 3 -> 1457664$' "$dir/dos.txt")" = 3 ] || fail "size queries"
# The timeline holds each log unchanged, in order, and the key reads.
sed -n 's/^draw //p' "$dir/timeline.txt" | cmp -s - "$dir/draw.txt" || fail "timeline's drawing calls"
sed -n 's/^dos //p' "$dir/timeline.txt" | cmp -s - "$dir/dos.txt" || fail "timeline's DOS calls"
sed -n 's/^sound //p' "$dir/timeline.txt" | sed 's/^\(on [0-9]*\) [0-9]*$/\1/' | cmp -s - "$dir/sound.txt" \
  || fail "timeline's speaker events"
[ "$(grep -c '^sound on 680 1754$' "$dir/timeline.txt")" = 179 ] || fail "timeline's divisor"
[ "$(grep '^key ' "$dir/timeline.txt" | tr '\n' '|')" = 'key read 1|key press 27 1|' ] \
  || fail "timeline's key reads: $(grep '^key ' "$dir/timeline.txt")"

# A click on C:'s button (its square runs from (83, 409) to (103, 429) on VGA).
expect 0 '^exit=0' -- --drive C=1000,500 --drive D=1000,250 --keys "click:93,419 Esc" \
  --timeline "$dir/click.txt" -- d
grep -q '^key click 93,419 -> 67$' "$dir/click.txt" || fail "click on C: $(grep '^key' "$dir/click.txt")"
expect 0 '^exit=0' -- --drive C=1000,500 --keys "click:5,5 Esc" --timeline "$dir/click.txt"
grep -q '^key click 5,5 missed$' "$dir/click.txt" || fail "click beside the buttons"
"$sim" --help | grep -q 'click:X,Y' || fail "--help tells of click:X,Y"

expect 1 '^exit=1' -- --adapter none --keys Esc
[ "$(cat "$dir/out")" = $'Graphics Error:  Graphics hardware not detected\r' ] || fail "console line: $(cat -A "$dir/out")"
expect 255 '^exit=255 drive=D' -- --drive C=1,1 --drive D=1,1 --keys "Break"
expect 3 'keys ran out at key read 2' -- --drive C=1,1 --keys "d"
"$sim" --help | grep -q -- '--adapter NAME' || fail "--help"

# Accepted as the help describes them (the keys run out: status 3).
for args in "--cwd c:\\util" "--drive c=1,1" "--equipment 65535" "--equipment 0x41" "--keys 0x7" \
  "--file C:\\DOCS\\READ-ME.TXT" "--dir C:\\\$%&'()-@\\^_\`{}~" "--env PATH=" \
  "--drive D=-1,-5/0,0 --unplug d=2" "--cwd D:\\A --unplug D=1" "--keys click:32767,0" \
  "--file C:\\Program~Files\\Long.Name.Document" "--dir D:\\a-directory-of-a-desktop --drive D=1,1"; do
  read -ra words <<< "$args"
  "$sim" "${words[@]}" > /dev/null 2> "$dir/err"
  [ $? = 3 ] || fail "$args refused: $(cat "$dir/err")"
done

# Refused: everything the help does not describe.
long=C:\\; for i in $(seq 16); do long+='ABCD\'; done; long=${long%\\}   # 82 characters
huge=$(printf 'C:'; for i in $(seq 65000); do printf '\\A'; done)
refused "unknown adapter 'vgaa'" --adapter vgaa
refused "--adapter given twice" --adapter vga --adapter ega
refused "--keys given twice" --keys d --keys Esc
refused "bad key 'Escape'" --keys "Escape"
refused "bad key 'scan:0x10'" --keys "scan:0x10"
refused "bad key '0x123'" --keys "0x123"
refused "bad key '0x'" --keys "0x"
refused "bad key 'click:1'" --keys "click:1"
refused "bad key 'click:-1,5'" --keys "click:-1,5"
refused "bad key 'click:1,2,3'" --keys "click:1,2,3"
refused "bad key 'click:40000,1'" --keys "click:40000,1"
refused "bad key 'click:0x10,1'" --keys "click:0x10,1"
refused "bad --drive" --drive C=12
refused "bad --drive" --drive 1=1,1
refused "bad --drive" --drive C=1,1/
refused "bad --drive" --drive C=/1,1
refused "bad --drive" --drive C=1,1//2,2
refused "bad --drive" --drive C=0x10,1
refused "bad --drive" --drive C=+1,1
refused "bad --drive" --drive C=1,1,1
refused "bad --drive" --drive C=99999999999999999999,1
refused "bad --drive" --drive C=NOTREADY
refused "drive C: is already given" --drive C=1,1 --drive c=2,2
refused "bad --equipment" --equipment 0x1FFFF
refused "bad --equipment" --equipment 65536
refused "bad --equipment" --equipment -1
refused "bad --equipment" --equipment 0x
refused "bad --equipment" --equipment 0X41
refused "bad --equipment" --equipment " 1"
refused "bad --cwd '1:" --cwd '1:\'
refused "bad --cwd '\[:" --cwd '[:\'
refused "bad --cwd" --cwd 'C:'
refused "bad --cwd" --cwd 'C:UTIL'
refused "bad --cwd" --cwd 'C:\UTIL\'
refused "bad --cwd" --cwd 'C:\A\\B'
refused "bad --cwd" --cwd 'C:\NINECHARS'
refused "bad --cwd" --cwd 'C:\A.TOOL'
refused "bad --cwd" --cwd 'C:\A B'
refused "bad --cwd" --cwd 'C:\..'
refused "bad --cwd .*82 characters, DOS allows 66" --cwd "$long"
refused "bad --dir" --dir 'C:\A*B'
refused "bad --dir" --dir 'UTIL'
refused "bad --file" --file 'C:\'
refused "bad --file" --file 'C:\A\B?.TXT'
refused "bad --file" --file 'C:\A\..\B.TXT'
refused "bad --file .*256 characters, DOS allows 255" --file "C:\\$(printf 'x%.0s' $(seq 253))"
refused "bad --dir 'D:.X': drive D: is not given" --dir 'D:\X'
refused "bad --file 'c:.a': a directory of that name exists" --file 'c:\a' --dir 'C:\A\B'
refused "bad --file 'C:.A': a directory of that name exists" --file 'C:\A\B.TXT' --file 'C:\A'
refused "bad --file 'C:.UTIL': a directory of that name exists" --cwd 'C:\UTIL' --file 'C:\UTIL'
refused "the environment is 32896 bytes, DOS allows 32768" \
  $(for i in $(seq 129); do printf -- '--env X=%0252d ' 0; done)
refused "bad --env '=x'" --env =x
refused "bad --env" --env NOEQUALS
refused "bad --env" --env "PATH=$(printf 'x%.0s' $(seq 300))"
refused "bad --unplug" --drive D=1,1 --unplug D=0
refused "bad --unplug" --drive D=1,1 --unplug D=x
refused "bad --unplug: drive E: is not given" --unplug E=1
refused "missing value after --keys" --keys
refused "unknown option '--bogus'" --bogus 1
refused "unknown option 'stray'" stray
refused "--screens needs a file name" --screens ''
refused "command line is 127 characters, DOS allows 126" --keys Esc -- "$(printf 'x%.0s' $(seq 126))"
# A path of 65,000 components is refused at once, not walked.
start=$(date +%s)
refused "bad --cwd .*130002 characters" --cwd "$huge"
refused "bad --dir .*130002 characters" --dir "$huge"
[ $(( $(date +%s) - start )) -le 5 ] || fail "a path of 65,000 components took $(( $(date +%s) - start )) s"

# Outputs are made sure of before the run.
expect 2 "cannot write $dir/no/such/dir/s-1.png" -- --keys Esc --screens "$dir/no/such/dir/s"
! grep -q '^exit=' "$dir/err" || fail "the program ran with an unwritable --screens"
expect 2 "cannot write $dir/no/such/sound.txt" -- --keys Esc --sound "$dir/no/such/sound.txt" \
  --dos-log "$dir/dos-after.txt"
[ -e "$dir/dos-after.txt" ] && fail "the DOS log was written though --sound cannot be"
expect 2 "--sound and --dos-log name the same file" -- --keys Esc --sound "$dir/same.txt" \
  --dos-log "$dir/same.txt"
expect 2 "--draw-log and --screens name the same file" -- --keys Esc --draw-log "$dir/x-1.png" \
  --screens "$dir/x"
# No key read: no screen, and no empty first screen left behind.
expect 1 'screens: 0 written' -- --adapter none --keys Esc --screens "$dir/none"
[ -e "$dir/none-1.png" ] && fail "an empty first screen was left behind"

# A write that fails later gives status 2 and names the file, whatever the program's code.
expect 2 'cannot write /dev/full: No space left on device' -- --drive C=1,1 --keys Esc --draw-log /dev/full
expect 2 'cannot write /dev/full' -- --drive C=1,1 --keys d --sound /dev/full              # code 3
expect 2 'cannot write /dev/full' -- --drive C=1,1 --keys Break --timeline /dev/full       # code 255
expect 2 'cannot write /dev/full' -- --drive C=1,1 --keys Esc --dos-log /dev/full
ln -s /dev/full "$dir/full-1.png"
expect 2 "cannot write $dir/full-1.png" -- --drive C=1,1 --keys "c Esc" --screens "$dir/full"
grep -q '^screens:' "$dir/err" && fail "screens reported written onto /dev/full"
"$sim" --adapter none --keys Esc > /dev/full 2> "$dir/err"                                  # code 1
[ $? = 2 ] && grep -q 'cannot write the console text' "$dir/err" || fail "console onto /dev/full: $(cat "$dir/err")"

# --screens onto a full disk: a tiny tmpfs in a mount namespace of our own.
full_disk() {  # runs the simulator with its screens on a 16 KB tmpfs at $dir/tmpfs
  mkdir -p "$dir/tmpfs"
  local unshare_options=-m
  [ "$(id -u)" = 0 ] || unshare_options=-rm
  unshare "$unshare_options" sh -c 'mount -t tmpfs -o size=16k tmpfs "$1" || exit 99
    shift; "$@" > "$0/../tmpfs-out" 2> "$0/../tmpfs-err"; status=$?
    for f in "$0"/s-*.png; do [ -e "$f" ] && { tail -c 8 "$f" | grep -aq IEND || echo "cut: $f"; }; done \
      > "$0/../tmpfs-cut"
    exit $status' "$dir/tmpfs" "$dir/tmpfs" "$sim" --drive C=1000,500 --drive D=1000,250 \
    --keys "c d c d c d c d Esc" --screens "$dir/tmpfs/s" 2> /dev/null
}
if command -v unshare > /dev/null; then
  full_disk
  status=$?
  if [ "$status" = 99 ] || ! [ -e "$dir/tmpfs-err" ]; then
    echo "note: no tmpfs could be mounted here; the full disk was checked with /dev/full only"
  else
    [ "$status" = 2 ] || fail "screens onto a full tmpfs -> status $status: $(cat "$dir/tmpfs-err")"
    grep -Eq "cannot write $dir/tmpfs/s-[0-9]+\.png: No space left on device" "$dir/tmpfs-err" \
      || fail "full tmpfs: no message naming the screen: $(cat "$dir/tmpfs-err")"
    grep -q '^screens:' "$dir/tmpfs-err" && fail "full tmpfs: screens reported written"
    [ -s "$dir/tmpfs-cut" ] && fail "full tmpfs: a cut-off screen was left: $(cat "$dir/tmpfs-cut")"
  fi
else
  echo "note: unshare is missing; the full disk was checked with /dev/full only"
fi

[ "$failures" = 0 ] && echo "runner: all checks passed"
exit "$failures"
