#!/usr/bin/env bash
# What a window pulled far beyond the screen costs, beside the same program at
# its opening size in the same run: peak memory, a key's pass (a key to its
# pass's title) and Esc to the end, each as a ratio of huge to opening size.
# The window is pulled to 8000 x 8000 on a 1280 x 1024 Xvfb without a window
# manager, once as it opened and once in full screen (after Alt+Enter). VOLGAUGE.EXE runs under Wine (not Windows: informative only).
# usage: huge_window.sh VOLGAUGE [VOLGAUGE.EXE [RUNS]]   (VOLGAUGE "-": only VOLGAUGE.EXE)
set -uo pipefail
[ $# -ge 1 ] || { echo "usage: huge_window.sh VOLGAUGE [VOLGAUGE.EXE [RUNS]]" >&2; exit 2; }
VOLGAUGE=$([ "$1" = - ] || realpath "$1") EXE=${2:+$(realpath "$2")} RUNS=${3:-3}
. "$(dirname "$0")/../tests/lib/checks.sh"
for tool in Xvfb xdotool python3; do
  command -v $tool > /dev/null || { echo "huge_window.sh: $tool is missing (scripts/install-deps.sh)" >&2; exit 2; }
done
WINE="" WINESERVER=""
if [ -n "$EXE" ]; then
  WINE=$(command -v wine64 || command -v wine || ls /usr/lib/wine/wine64 2>/dev/null) ||
    { echo "huge_window.sh: wine64 is missing (scripts/install-deps.sh)" >&2; exit 2; }
  WINESERVER=$(command -v wineserver || ls "$(dirname "$(realpath "$WINE")")"/wineserver 2>/dev/null)
fi
WORK=$(mktemp -d) APP="" XVFB=""
cleanup() {
  [ -n "$APP" ] && kill -KILL "$APP" 2>/dev/null
  [ -n "$WINESERVER" ] && WINEPREFIX="$WORK/prefix" timeout 10 "$WINESERVER" -k 2>/dev/null
  stop_private_xvfb
  rm -rf "$WORK"
}
trap cleanup EXIT
start_private_xvfb 1280x1024x24 "$WORK/display" || { echo "huge_window.sh: Xvfb did not start" >&2; exit 1; }
mkdir -p "$WORK/c"
export SDL_AUDIODRIVER=dummy VOLGAUGE_DRIVES="C=$WORK/c"
export WINEPREFIX="$WORK/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winealsa.drv,winepulse.drv,wineoss.drv=d"
if [ -n "$WINE" ]; then
  timeout 120 "$WINE" wineboot -i > /dev/null 2>&1 || { echo "huge_window.sh: wineboot failed" >&2; exit 1; }
  timeout 60 "$WINE" cmd /c exit > /dev/null 2>&1
fi

now_us() { echo "${EPOCHREALTIME/./}"; }
title_is() { [ "$(xdotool getwindowname "$WID" 2>/dev/null)" = "$1" ]; }
title_names_c() { case $(xdotool getwindowname "$WID" 2>/dev/null) in "VolGauge - C:"*) return 0 ;; esac; return 1; }
size_is_at_least() { # W H
  eval "$(xdotool getwindowgeometry --shell "$WID" 2>/dev/null | grep -E '^(WIDTH|HEIGHT)=')"
  [ "${WIDTH:-0}" -ge "$1" ] && [ "${HEIGHT:-0}" -ge "$2" ]
}
# one SIZE COMMAND...: prints "peak-KiB pass-ms esc-ms" of one run; SIZE "" is the opening size.
one() {
  local size=$1 t0 t1 t2
  shift
  "$@" > "$WORK/out.txt" 2> "$WORK/err.txt" < /dev/null &
  APP=$!
  wait_window "$APP" 30 || { echo "huge_window.sh: no window: $(head -3 "$WORK/err.txt")" >&2; return 1; }
  wait_until 30 "the first pass" title_names_c ||
    { echo "huge_window.sh: window $WID titled '$(xdotool getwindowname "$WID" 2>&1)'" >&2; return 1; }
  if [ -n "$size" ]; then
    if [ "$size" = full ]; then
      # Full screen is a window without a frame, which Windows sizes as it is asked.
      xdotool key alt+Return
      wait_until 5 "full screen" size_is_at_least 1280 1024 || return 1
    fi
    # The X server orders the resize before the keys that follow it.
    xdotool windowsize "$WID" 8000 8000
    wait_window "$APP" 5  # Wine may map the window anew, and the focus with it
  fi
  t0=$(now_us)
  xdotool key x  # no such drive: the title is bare
  wait_until 30 "x's pass" title_is VolGauge || return 1
  xdotool key c
  wait_until 30 "c's pass" title_names_c || return 1
  t1=$(now_us)
  local peak
  peak=$(awk '/VmHWM/ {print $2}' "/proc/$APP/status")
  t2=$(now_us)
  xdotool key Escape
  wait_exit "$APP" 30
  wait "$APP" 2>/dev/null
  APP=""
  echo "$peak $(( (t1 - t0) / 2000 )) $(( ($(now_us) - t2) / 1000 ))"
}
median() { sort -n | awk '{v[NR]=$1} END {if (NR == 0) print "-"; else print (NR % 2 ? v[(NR+1)/2] : (v[NR/2] + v[NR/2+1]) / 2)}'; }
ratio() { python3 -c 'import sys; a, b = sys.argv[1:]; print(f"{float(a) / float(b):.2f}")' "$1" "$2"; }
measure() {  # NAME "KIND..." COMMAND...: KIND windowed or full (pulled after Alt+Enter)
  local name=$1 kinds=$2 size
  shift 2
  for size in "" $kinds; do
    : > "$WORK/runs"
    for _ in $(seq "$RUNS"); do one "$size" "$@" >> "$WORK/runs" || exit 1; done
    read -r peak pass esc <<< "$(for f in 1 2 3; do awk -v f=$f '{print $f}' "$WORK/runs" | median; done | tr '\n' ' ')"
    if [ -z "$size" ]; then
      base_peak=$peak base_pass=$pass base_esc=$esc
      printf '%-28s peak %6s KiB  a pass %5s ms  Esc to the end %5s ms\n' "$name, opening size:" \
        "$peak" "$pass" "$esc"
    else
      printf '%-28s peak %6s KiB (%s x opening size)  a pass %5s ms (%s x)  Esc to the end %5s ms (%s x)\n' \
        "$name, $size 8000 x 8000:" "$peak" "$(ratio "$peak" "$base_peak")" "$pass" "$(ratio "$pass" "$base_pass")" \
        "$esc" "$(ratio "$esc" "$base_esc")"
    fi
  done
}
echo "median of $RUNS runs each"
[ -n "$VOLGAUGE" ] && measure "volgauge" "windowed full" "$VOLGAUGE"
[ -n "$EXE" ] && (cd "$WORK/c" && measure "VOLGAUGE.EXE under Wine" "windowed full" "$WINE" "$EXE")
exit 0
