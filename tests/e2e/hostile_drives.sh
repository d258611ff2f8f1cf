#!/usr/bin/env bash
# The drives as a hostile user or an odd system would give them, on FUSE
# filesystems of our own with set figures, in a mount namespace of this check:
# - started with stdin, stdout and stderr closed, the program shows C:'s figures;
# - a drive that takes 0.9 s for each call shows its figures;
# - figures beyond reason (more available than total blocks, 2^64-1 blocks)
#   give shares within 0-100 and leave nothing outside the panel;
# - the working directory and a PATH entry on a filesystem that hangs, and a
#   mount source "/dev/../" into it, delay neither --drives nor the window
#   beyond the one-second limit, C: shows its figures, and Esc ends the program
#   while they hang (also with such a mount made while the window is shown);
# - --drives prints one line for a mount point with a newline in its name and
#   no control character of a source;
# - VOLGAUGE_DRIVES naming a file or a FIFO is refused as not a directory, and
#   quoted values are cut to 80 characters.
# usage: hostile_drives.sh VOLGAUGE VOLGAUGE-SIM SLOW-FS OUTDIR
set -uo pipefail
HERE=$(cd "$(dirname "$0")" && pwd)
. "$HERE/../lib/checks.sh"
[ $# = 4 ] || { echo "usage: hostile_drives.sh VOLGAUGE VOLGAUGE-SIM SLOW-FS OUTDIR" >&2; exit 2; }
[ -c /dev/fuse ] || skip "no /dev/fuse on this machine"
need_tools Xvfb:xvfb xdotool:xdotool python3:python3 import:imagemagick convert:imagemagick
private_mount_namespace "$@" || skip "no mount namespace of its own can be made here"
VOLGAUGE=$(realpath "$1")
SIM=$(realpath "$2")
SLOW_FS=$(realpath "$3")
OUT=$(realpath -m "$4")
rm -rf "$OUT" && mkdir -p "$OUT"
ms_since() { echo $(((${EPOCHREALTIME/./} - $1) / 1000)); }

ROOT=$(mktemp -d)
FS_PIDS=()
HUNG=""
cleanup() {
  [ -n "${APP:-}" ] && kill -9 "$APP" 2> /dev/null
  [ -n "$HUNG" ] && kill -USR2 "$HUNG" 2> /dev/null
  # The daemons' end aborts every call still waiting on them; the mounts go
  # with this check's mount namespace.
  for pid in "${FS_PIDS[@]}"; do kill -9 "$pid" 2> /dev/null; done
  for pid in "${FS_PIDS[@]}"; do wait "$pid" 2> /dev/null; done
  stop_private_xvfb
  rm -rf "$ROOT" 2> /dev/null
}
trap cleanup EXIT

fuse_mounts() { grep -c ' fuse\.slow_fs ' /proc/self/mountinfo; }
more_mounts_than() { [ "$(fuse_mounts)" -gt "$1" ]; }
mount_fs() {  # MOUNTPOINT DELAY [OPTION VALUE]...: one more of our filesystems, mounted
  mkdir -p "$1"
  local before
  before=$(fuse_mounts)
  "$SLOW_FS" "$@" >> "$OUT/slow_fs.txt" 2>&1 &
  FS_PIDS+=($!)
  wait_until 5 "a FUSE mount at $1" more_mounts_than "$before" ||
    skip "FUSE filesystems cannot be mounted here ($(tail -1 "$OUT/slow_fs.txt"))"
}
MAX=18446744073709551615  # 2^64-1 blocks
BLOCK=4096
mount_fs "$ROOT/c" 0
mount_fs "$ROOT/slow" 900
mount_fs "$ROOT/more_free" 0 --figures "1000,$MAX"
mount_fs "$ROOT/vast" 0 --figures "$MAX,$MAX"
mount_fs "$ROOT/vast_full" 0 --figures "$MAX,1"
mount_fs "$ROOT/hangs" 0
HUNG=${FS_PIDS[-1]}
mkdir -p "$ROOT/plain"
ODD="$ROOT/odd
Z:  /etc  ext4  /dev/sda1"
mount_fs "$ODD" 0 --fsname $'evil\e]0;forged\a'
echo "drives: FUSE filesystems of 1000 blocks (250 free), one at 0.9 s a call, others of 2^64-1 blocks"

# --- Messages: refusals name what is wrong, quoted values are cut.
mkfifo "$ROOT/fifo"
touch "$ROOT/file"
long=$(printf 'x%.0s' $(seq 1 50000))
while IFS='|' read -r variable value want; do
  [ -n "$variable" ] || continue
  value=${value//@ROOT@/$ROOT}
  value=${value//@LONG@/$long}
  want=${want//@ROOT@/$ROOT}
  start=${EPOCHREALTIME/./}
  env "$variable=$value" timeout 10 "$VOLGAUGE" --drives > "$OUT/message.txt" 2>&1
  rc=$? ms=$(ms_since "$start")
  message=$(head -c 400 "$OUT/message.txt")
  bytes=$(wc -c < "$OUT/message.txt")
  if [ "$rc" = 1 ] && [ "$bytes" -le 300 ] && grep -qF -- "$want" "$OUT/message.txt" && [ "$ms" -lt 2000 ]; then
    echo "ok: $variable=${value:0:40}: exit code 1, $bytes bytes, in $ms ms"
  else
    fail "$variable=${value:0:40}: exit code $rc, $bytes bytes, $ms ms: $message (expected: $want)"
  fi
done <<'TABLE'
VOLGAUGE_DRIVES|D=@ROOT@/file|D=@ROOT@/file is not a directory
VOLGAUGE_DRIVES|C=@ROOT@/plain;D=@ROOT@/fifo|D=@ROOT@/fifo is not a directory
VOLGAUGE_DRIVES|@LONG@|'xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx...'
TABLE
# The adapter is checked where the window would open: the program goes on as
# if it were not set, so only the message is looked at.
VOLGAUGE_ADAPTER=$long SDL_VIDEODRIVER=none-such timeout 10 "$VOLGAUGE" > "$OUT/adapter.txt" 2>&1
if grep -q "VOLGAUGE_ADAPTER='y\?x\{80\}\.\.\.' names no adapter" "$OUT/adapter.txt" &&
   [ "$(head -1 "$OUT/adapter.txt" | wc -c)" -le 300 ]; then
  echo "ok: a long VOLGAUGE_ADAPTER is cut to 80 characters"
else
  fail "a long VOLGAUGE_ADAPTER: $(head -c 300 "$OUT/adapter.txt")"
fi

# --- --drives: one line a letter, whatever the names hold.
VOLGAUGE_DRIVES="C=$ROOT/c;D=$ODD" "$VOLGAUGE" --drives > "$OUT/odd.txt" 2>&1
rc=$?
want="C:  $ROOT/c  fuse.slow_fs  slow_fs
D:  $ROOT/odd\\012Z:  /etc  ext4  /dev/sda1  fuse.slow_fs  evil\\033]0;forged\\007"
if [ "$rc" = 0 ] && [ "$(cat "$OUT/odd.txt")" = "$want" ]; then
  echo "ok: --drives prints a newline and control characters in octal, one line a letter"
else
  fail "--drives with odd names (exit code $rc): $(cat -A "$OUT/odd.txt") -- expected: $want"
fi

# --- The window: closed standard streams, a slow drive, figures beyond reason.
start_private_xvfb 1280x1024x24 "$ROOT/display" || { echo "FAIL: Xvfb did not start"; exit 1; }
unset SDL_VIDEODRIVER
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/dev/null
title() { xdotool getwindowname "$WID" 2> /dev/null; }
title_is() { [ "$(title)" = "$1" ]; }
wait_title() {  # TITLE [SECONDS]
  wait_until "${2:-5}" "the title \"$1\"" title_is "$1" || fail "the title is \"$(title)\", expected \"$1\""
}
shot() { timeout 10 import -window "$WID" "$OUT/$1.png" 2> /dev/null; }
end_with_esc() {  # WHAT: Esc ends the program within 1 s with exit code 0
  local start
  start=${EPOCHREALTIME/./}
  # To the focused window, so the release is sent too: sent to our window, it would find the
  # window gone once Esc has ended the program, and Escape would stay held on this server.
  xdotool key Escape
  wait_exit_code "$APP" 1 || fail "$1: still running 1 s after Esc"
  APP=""
  [ "$RC" = 0 ] && echo "ok: $1: Esc ended it in $(ms_since "$start") ms, exit code 0" ||
    fail "$1: exit code $RC after Esc"
}

"$SIM" --drive C=4096000,1024000 --drive D=4096000,1024000 --drive E=4096000,4096000 \
  --drive "F=9223372036854775807,9223372036854775807" --drive "G=9223372036854775807,$BLOCK" \
  --cwd 'C:\' --keys "d e f g c Esc" --screens "$OUT/sim" 2> "$OUT/sim.txt"
(
  cd "$ROOT/c" &&
    VOLGAUGE_DRIVES="C=$ROOT/c;D=$ROOT/slow;E=$ROOT/more_free;F=$ROOT/vast;G=$ROOT/vast_full" \
      exec "$VOLGAUGE" <&- >&- 2>&-
) &
APP=$!
start=${EPOCHREALTIME/./}
if wait_window "$APP" 10; then
  wait_title "VolGauge - C: $ROOT/c - 75% used, 25% free" 5
  ORDINARY_START_MS=$(ms_since "$start")
  echo "ok: an ordinary start to C:'s figures in $ORDINARY_START_MS ms"
  shares='[0-9]{1,3}% used, [0-9]{1,3}% free'
  step=1
  for key_title in "-|VolGauge - C: $ROOT/c - 75% used, 25% free" \
                   "d|VolGauge - D: $ROOT/slow - 75% used, 25% free" \
                   "e|VolGauge - E: $ROOT/more_free - 0% used, 100% free" \
                   "f|VolGauge - F: $ROOT/vast - 0% used, 100% free" \
                   "g|VolGauge - G: $ROOT/vast_full - 100% used, 0% free" \
                   "c|VolGauge - C: $ROOT/c - 75% used, 25% free"; do
    key=${key_title%%|*} want=${key_title#*|}
    [ "$key" = - ] || xdotool key --window "$WID" "$key" 2> /dev/null
    wait_title "$want" 5
    [[ "$(title)" =~ $shares ]] || fail "the shares of \"$(title)\" are not within 0-100"
    wait_stable "$WID" 5 && shot "screen-$step"
    if python3 "$HERE/check.py" screen "$OUT/screen-$step.png" "$OUT/sim-$step.png" > "$OUT/check-$step.txt"; then
      echo "ok: ${want#VolGauge - } on screen as the simulated PC shows it"
    else
      fail "screen $step (${want#VolGauge - }): $(tail -1 "$OUT/check-$step.txt")"
    fi
    # Drawn at once for the next key: the title is the same text again.
    xdotool set_window --name "-" "$WID" 2> /dev/null
    step=$((step + 1))
  done
  end_with_esc "closed standard streams"
else
  fail "no window with closed standard streams"
fi

# --- A filesystem that hangs: the working directory, a PATH entry and a mount
# source into it. The mount table gives the letters: C: is "/".
# Going to a directory asks its filesystem, so the shells that start the
# program go there before it hangs and wait for a word on a FIFO; they name
# every program by its path, so that no PATH entry is looked at.
launcher() {  # NAME COMMAND...: a shell in the hanging directory that runs COMMAND on "go"
  local name=$1
  shift
  mkfifo "$ROOT/$name.go"
  (
    cd "$ROOT/hangs" || exit 1
    : > "$ROOT/$name.ready"
    read -r _ < "$ROOT/$name.go"
    PATH="$ROOT/hangs/bin:$PATH" exec "$@"
  ) > "$OUT/$name.txt" 2>&1 &
  LAUNCHED=$!
}
launcher drives "$VOLGAUGE" --drives
DRIVES_RUN=$LAUNCHED
launcher window "$VOLGAUGE"
WINDOW_RUN=$LAUNCHED
wait_until 5 "the shells in the directory" test -e "$ROOT/drives.ready" -a -e "$ROOT/window.ready" ||
  { echo "FAIL: the shells did not start"; exit 1; }
kill -USR1 "$HUNG"
mount_fs "$ROOT/crafted" 0 --fsname "/dev/../$ROOT/hangs/disk"
echo "hanging: the working directory, the first PATH entry and a mount source"

start=${EPOCHREALTIME/./}
go() { timeout 5 sh -c 'echo go > "$1"' _ "$ROOT/$1.go" || fail "$1 did not start"; }
go drives
wait_exit_code "$DRIVES_RUN" 10
rc=$RC ms=$(ms_since "$start")
if [ "$rc" = 0 ] && [ "$ms" -lt 1500 ] && grep -q '^C:  /  ' "$OUT/drives.txt" &&
   ! grep -q crafted "$OUT/drives.txt"; then
  echo "ok: --drives beside a hung filesystem in $ms ms"
else
  fail "--drives beside a hung filesystem: exit code $rc, $ms ms: $(cat "$OUT/drives.txt")"
fi

c_title() { [[ "$(title)" =~ ^"VolGauge - C: / - "[0-9]{1,3}"% used, "[0-9]{1,3}"% free"$ ]]; }
# c_figures_in_time WHAT MARGIN-MS: APP's window, and C:'s figures in its title no later after
# $start than an ordinary start and MARGIN-MS; returns 1 when it showed neither.
c_figures_in_time() {
  wait_window "$APP" 10 && wait_until 5 "C:'s figures in the title" c_title || return 1
  local ms
  ms=$(ms_since "$start")
  if [ "$ms" -le $((ORDINARY_START_MS + $2)) ]; then
    echo "ok: $1, C:'s figures in $ms ms: $(title)"
  else
    fail "$1, C:'s figures took $ms ms (an ordinary start $ORDINARY_START_MS ms)"
  fi
}
# The mount source alone: the start takes no longer than an ordinary one and
# the limit (with half a second for a busy machine).
start=${EPOCHREALTIME/./}
(cd "$ROOT/plain" && exec "$VOLGAUGE") > "$OUT/crafted.txt" 2>&1 &
APP=$!
if c_figures_in_time "beside a mount source into a hung filesystem" 1500; then
  end_with_esc "a mount source into a hung filesystem"
else
  fail "beside a mount source into a hung filesystem: no window or no figures (title \"$(title)\"): $(cat "$OUT/crafted.txt")"
fi

# The working directory and the first PATH entry as well: each costs the
# limit once at most (the program looks in both for its documentation).
start=${EPOCHREALTIME/./}
go window
APP=$WINDOW_RUN
if c_figures_in_time "from a hung working directory" 2500; then
  # Another such mount while the window is shown, and a key.
  mount_fs "$ROOT/crafted2" 0 --fsname "/dev/../$ROOT/hangs/other"
  xdotool set_window --name "-" "$WID" 2> /dev/null
  start=${EPOCHREALTIME/./}
  xdotool key --window "$WID" c 2> /dev/null
  if wait_until 5 "C:'s figures again" c_title; then
    echo "ok: after a mount into the hung filesystem, C:'s figures in $(ms_since "$start") ms"
  else
    fail "after a mount into the hung filesystem: the title is \"$(title)\""
  fi
  end_with_esc "a hung working directory, PATH entry and mount source"
else
  fail "from a hung working directory: no window or C:'s figures not shown (title \"$(title)\"): $(cat "$OUT/window.txt")"
fi

end_checks "hostile-drive"
