# What the shell checks share. Source it from a check:
#   . "$(dirname "$0")/../lib/checks.sh"
#
#   skip REASON...                  prints "skipped: REASON" and exits 77; register every test
#                                   that can skip with set_tests_properties(... SKIP_RETURN_CODE 77)
#   fail MESSAGE...                 prints "FAIL: MESSAGE" and counts it in `failures` (0 at first)
#   expect_exit NAME WANT GOT       "ok: NAME exit code GOT", or a failure when GOT is not WANT
#   end_checks WHAT                 "all WHAT checks passed" or "N WHAT checks failed"; returns
#                                   0 or 1, so that a check may end with it
#   full_and_half_drives FULL HALF  folders FULL and HALF made, tmpfs mounts of 4 and 8 MiB where
#                                   this may mount (FULL full to the last block, HALF half full:
#                                   a 100 and a 50 per cent fill), else plain folders
#   unmount_drives DIR...           unmounts those of DIR... that are mount points
#   need_tools TOOL[:PACKAGE]...    skips unless every TOOL is on PATH (PACKAGE: its Debian package)
#   private_mount_namespace "$@"    re-runs the check in a mount namespace of its own, so that
#                                   nothing it mounts is seen outside or outlives it; returns 1
#                                   (no re-run) where none can be made
#   wait_until SECONDS WHAT CMD...  runs CMD every 20 ms until it succeeds; after SECONDS says
#                                   "timed out after SECONDS s waiting for WHAT" and returns 1
#   process_ended PID               true once PID is gone or a zombie (a child not yet reaped)
#   wait_exit PID [SECONDS]         until PID has ended (default 10 s); reap it with `wait PID`
#   wait_exit_code PID [SECONDS]    wait_exit, and PID reaped: RC is its exit code; one still
#                                   running after SECONDS is killed (RC 137) and 1 returned
#   start_private_xvfb WxHxD [FILE] Xvfb on a display number it picks itself (written to FILE),
#                                   ready for clients; sets XVFB, exports DISPLAY; its own output
#                                   goes to $XVFB_LOG (default /dev/null)
#   stop_private_xvfb               ends it and waits until it is gone: a server still shutting
#                                   down can remove the socket of the next one on its number
#   start_window_check OUTDIR       a check of the program's window begins: OUT (OUTDIR made
#                                   anew), ROOT (a temporary folder), a private Xvfb of 1024 x 768
#                                   (its output in OUT/xvfb.txt); on exit the program (APP_PID)
#                                   is killed, the server ended and ROOT removed
#   wait_window PID [SECONDS [SEARCH...]]  the program's viewable window (xdotool search SEARCH,
#                                   default --pid PID), given the keyboard focus; sets WID;
#                                   returns 1 when PID ended first or the bound passed
#   wait_viewable PID [SECONDS]     the same without asking for the focus: a window as soon as
#                                   it is shown
#   watch_titles WID FILE           the window's title now and every title it is given from now
#                                   on, one line each in FILE (a pass writes one, the same text
#                                   or not); sets TITLE_WATCH
#   passes_shown FILE               how many passes' titles FILE holds (the opening title is none)
#   wait_passes FILE N [SECONDS]    until FILE holds N passes' titles
#   wait_stable WID [SECONDS]       until the window shows more than one colour and two captures
#                                   50 ms apart are the same (a pass's meter has finished)
#
# Every wait has a bound and waits on what the check watches, never on a fixed time.

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
ok() { echo "ok: $*"; }

expect_exit() {
  [ "$3" = "$2" ] && echo "ok: $1 exit code $3" || fail "$1: exit code $3, expected $2"
}

end_checks() {
  [ "$failures" = 0 ] && echo "all $1 checks passed" && return 0
  echo "$failures $1 checks failed"
  return 1
}

full_and_half_drives() {
  mkdir -p "$1" "$2"
  if mount -t tmpfs -o size=4m vgfull "$1" 2> /dev/null && mount -t tmpfs -o size=8m vghalf "$2" 2> /dev/null; then
    dd if=/dev/zero of="$1/full" bs=64k 2> /dev/null
    dd if=/dev/zero of="$2/half" bs=64k count=64 2> /dev/null
    echo "drives: tmpfs mounts of 4 and 8 MiB"
  else
    echo "drives: temporary folders (no permission to mount)"
  fi
  sync
}

unmount_drives() {
  local m
  for m in "$@"; do mountpoint -q "$m" 2> /dev/null && umount "$m"; done
  return 0
}

skip() {
  echo "skipped: $*"
  exit 77
}

need_tools() {
  local entry tool
  for entry in "$@"; do
    tool=${entry%%:*}
    command -v "$tool" > /dev/null && continue
    if [ "$tool" != "$entry" ]; then
      skip "$tool is not installed (Debian package ${entry#*:}; scripts/install-deps.sh installs it)"
    fi
    skip "$tool is not installed"
  done
}

private_mount_namespace() {
  [ -n "${VOLGAUGE_PRIVATE_MOUNTS:-}" ] && return 0
  command -v unshare > /dev/null || return 1
  unshare --mount --propagation private true 2> /dev/null || return 1
  VOLGAUGE_PRIVATE_MOUNTS=1 exec unshare --mount --propagation private "$0" "$@"
}

wait_until() {
  local seconds=$1 what=$2
  shift 2
  local now deadline
  deadline=$(( ${EPOCHREALTIME/./} + $(awk -v s="$seconds" 'BEGIN { printf "%d", s * 1000000 }') ))
  until "$@"; do
    now=${EPOCHREALTIME/./}
    if (( now >= deadline )); then
      echo "timed out after $seconds s waiting for $what" >&2
      return 1
    fi
    sleep 0.02
  done
}

process_ended() {
  local state=""
  [ -r "/proc/$1/stat" ] || return 0
  # The name in the second field may hold blanks: the state follows its closing bracket.
  state=$(sed -n 's/.*) \([A-Z]\) .*/\1/p' "/proc/$1/stat" 2> /dev/null) || return 0
  [ -z "$state" ] || [ "$state" = Z ]
}

wait_exit() {
  wait_until "${2:-10}" "process $1 to end" process_ended "$1"
}

wait_exit_code() {
  if wait_exit "$1" "${2:-10}" 2> /dev/null; then
    wait "$1"
    RC=$?
    return 0
  fi
  kill -KILL "$1" 2> /dev/null
  wait "$1" 2> /dev/null
  RC=$?
  return 1
}

xvfb_takes_clients() {
  [ -s "$1" ] || return 1
  export DISPLAY=":$(head -1 "$1")"
  xdotool getdisplaygeometry > /dev/null 2>&1
}
# -noreset: an X server whose last client leaves resets itself, and a client that connects while
# it does (the program, just after the check's own xdotool) is dropped and finds no display.
start_private_xvfb() {
  local file=${2:-}
  [ -n "$file" ] || file=$(mktemp)
  rm -f "$file"
  Xvfb -displayfd 3 -screen 0 "$1" -nolisten tcp -noreset 3> "$file" > "${XVFB_LOG:-/dev/null}" 2>&1 &
  XVFB=$!
  wait_until 30 "Xvfb to take clients" xvfb_takes_clients "$file"
}

stop_private_xvfb() {
  [ -n "${XVFB:-}" ] && kill -CONT "$XVFB" 2> /dev/null && kill "$XVFB" 2> /dev/null &&
    wait "$XVFB" 2> /dev/null
  XVFB=""
}

start_window_check() {
  OUT=$(realpath -m "$1")
  rm -rf "$OUT" && mkdir -p "$OUT"
  ROOT=$(mktemp -d)
  XVFB="" APP_PID=""
  trap end_window_check EXIT
  XVFB_LOG="$OUT/xvfb.txt" start_private_xvfb 1024x768x24 "$ROOT/display" ||
    { echo "FAIL: Xvfb did not start: $(cat "$OUT/xvfb.txt")"; exit 1; }
}
end_window_check() {
  [ -n "$APP_PID" ] && kill -KILL "$APP_PID" 2> /dev/null
  stop_private_xvfb
  rm -rf "$ROOT"
}

window_focused() {  # PID SEARCH...
  process_ended "$1" && return 2
  shift
  WID=$(xdotool search --onlyvisible "$@" 2> /dev/null | tail -1)
  [ -n "$WID" ] || return 1
  [ "$(xdotool getwindowfocus 2> /dev/null)" = "$WID" ] && return 0
  xdotool windowfocus "$WID" 2> /dev/null  # no window manager: focus it ourselves
  return 1
}
wait_window() {
  local pid=$1 seconds=${2:-10}
  shift $(($# < 2 ? $# : 2))
  [ $# -gt 0 ] || set -- --pid "$pid"
  WID=""
  wait_until "$seconds" "a window of process $pid" window_focused_or_gone "$pid" "$@" &&
    ! process_ended "$pid" && [ -n "$WID" ]
}
window_focused_or_gone() {
  window_focused "$@"
  [ $? -ne 1 ]
}
window_viewable_or_gone() {  # PID
  process_ended "$1" && return 0
  WID=$(xdotool search --onlyvisible --pid "$1" 2> /dev/null | tail -1)
  [ -n "$WID" ]
}
wait_viewable() {
  WID=""
  wait_until "${2:-10}" "a window of process $1" window_viewable_or_gone "$1" &&
    ! process_ended "$1" && [ -n "$WID" ]
}

# The watcher is tests/e2e/window_titles.cpp, named by VOLGAUGE_WINDOW_TITLES (ctest sets it).
watch_titles() {
  : > "$2"
  if [ ! -x "${VOLGAUGE_WINDOW_TITLES:-}" ]; then
    echo "VOLGAUGE_WINDOW_TITLES does not name the window_titles tool of the build" >&2
    return 1
  fi
  "$VOLGAUGE_WINDOW_TITLES" "$1" > "$2" 2>&1 &
  TITLE_WATCH=$!
}

# Both desktop machines open their window as "VolGauge" and name each pass in the title; a
# start on a missing disk gives "VolGauge" too, so watch the titles before it can be shown.
passes_shown() {
  local lines first
  lines=$(grep -c . "$1" 2> /dev/null)
  first=$(head -1 "$1" 2> /dev/null)
  [ "$first" = VolGauge ] && lines=$((lines - 1))
  echo $((lines < 0 ? 0 : lines))
}
passes_at_least() { [ "$(passes_shown "$1")" -ge "$2" ]; }
wait_passes() {
  wait_until "${3:-10}" "pass $2 on screen" passes_at_least "$1" "$2"
}

# import on a window that has gone waits for a click on the screen instead: each capture has a
# bound of its own.
window_stable() {
  local now colours
  now=$(timeout 10 import -window "$1" rgb:- 2> /dev/null | md5sum)
  colours=$(timeout 10 import -window "$1" -format %k info: 2> /dev/null)
  if [ "$now" = "${STABLE_BEFORE:-}" ] && [ "${colours:-1}" -gt 1 ]; then return 0; fi
  STABLE_BEFORE=$now
  sleep 0.05
  return 1
}
wait_stable() {
  STABLE_BEFORE=""
  wait_until "${2:-10}" "a still picture in window $1" window_stable "$1"
}
