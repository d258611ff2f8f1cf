#!/usr/bin/env bash
# The program's resident memory over many keys, beside a bare SDL2 window
# (anchor_window) given the same keys in the same run, on X11 (a private Xvfb)
# and on Wayland (Weston's X11 backend on a private Xvfb, kiosk shell, as
# wayland_process.sh). The keys are Shift presses: each wakes the program's wait
# twice (down, up) and starts nothing else, so what grows is the waiting and the
# taking in of keys. Figures: resident memory after a warm-up of KEYS / 20 keys,
# after KEYS more, the growth per 1,000 keys (least squares over a reading every
# 1,000), and CPU while waiting afterwards.
# usage: memory_over_keys.sh VOLGAUGE [KEYS]   (anchor_window from the build beside VOLGAUGE; KEYS 10000)
set -uo pipefail
VOLGAUGE=$(realpath "$1") KEYS=${2:-10000}
. "$(dirname "$0")/process_tools.sh"
need_window_tools memory_over_keys.sh weston Xvfb xdotool convert python3 bc
window_run
mkdir -p "$WORK/run" "$WORK/c"
chmod 700 "$WORK/run"
export VOLGAUGE_DRIVES="C=$WORK/c" SDL_AUDIODRIVER=dummy
convert -size 640x480 xc:navy -type truecolor BMP3:"$WORK/picture.bmp"
cd "$WORK/c"

busy() { [ "$(cpu_ns)" -gt 0 ]; }
rss_kib() { awk '/VmRSS/ {print $2}' "/proc/$APP/status"; }
# Until the program has taken in what was sent: its CPU time unchanged over 0.3 s (at most 20 s).
settled() {
  local before after
  before=$(cpu_ns)
  for _ in $(seq 66); do
    sleep 0.3
    after=$(cpu_ns)
    [ "$after" = "$before" ] && return 0
    before=$after
  done
  echo "(still busy after 20 s)" >&2
}
shifts() {  # N: Shift pressed and let go N times, to the window that has the keyboard
  local batch
  for ((left = $1; left > 0; left -= batch)); do
    batch=$((left < 500 ? left : 500))
    # shellcheck disable=SC2046
    xdotool key --delay 1 $(yes shift | head -n "$batch")
  done
}
# NAME: the keys to $APP, whose window has the keyboard; one result line in $WORK/NAME.
measure() {
  local name=$1 readings start end slope cpu keys_cpu
  shifts $((KEYS / 20))
  settled
  start=$(rss_kib) keys_cpu=$(cpu_ns)
  readings="0 $start"
  for ((sent = 1000; sent <= KEYS; sent += 1000)); do
    shifts 1000
    settled
    readings+=" $sent $(rss_kib)"
  done
  end=$(rss_kib) keys_cpu=$(( ($(cpu_ns) - keys_cpu) / 1000000 ))
  slope=$(python3 -c 'import sys
v = list(map(float, sys.argv[1:])); x, y = v[0::2], v[1::2]; n = len(x); mx, my = sum(x) / n, sum(y) / n
print(f"{1000 * sum((a - mx) * (b - my) for a, b in zip(x, y)) / sum((a - mx) ** 2 for a in x):.1f}")' $readings)
  cpu=$(cpu_percent)
  echo "$start $end $slope $cpu $keys_cpu" > "$WORK/$name"
  stop_app
}
row() { printf '%-46s %10s %12s %8s\n' "$@"; }
rows() {  # TITLE: the table of volgauge and anchor
  local v a
  read -r -a v < "$WORK/volgauge"
  read -r -a a < "$WORK/anchor"
  echo "$1"
  row figure volgauge "bare window" ratio
  row "resident after $((KEYS / 20)) keys, KiB" "${v[0]}" "${a[0]}" "$(ratio "${v[0]}" "${a[0]}")"
  row "resident after $KEYS keys more, KiB" "${v[1]}" "${a[1]}" "$(ratio "${v[1]}" "${a[1]}")"
  row "  the end against the start" "$(ratio "${v[1]}" "${v[0]}")" "$(ratio "${a[1]}" "${a[0]}")" -
  row "growth per 1,000 keys, KiB" "${v[2]}" "${a[2]}" -
  row "CPU time the keys took, ms (they arrived)" "${v[4]}" "${a[4]}" "$(ratio "${v[4]}" "${a[4]}")"
  row "CPU while waiting afterwards, %" "${v[3]}" "${a[3]}" -
}

echo "== X11"
start_private_xvfb 1280x1024x24 "$WORK/display" || { echo "memory_over_keys.sh: Xvfb did not start" >&2; exit 1; }
for program in volgauge anchor; do
  if [ $program = volgauge ]; then "$VOLGAUGE" > /dev/null 2>&1 & else "$ANCHOR" "$WORK/picture.bmp" > /dev/null 2>&1 & fi
  APP=$!
  wait_viewable "$APP" 20 || { echo "memory_over_keys.sh: no window on X11" >&2; exit 1; }
  xdotool windowfocus --sync "$WID" 2> /dev/null
  settled
  measure $program
done
rows "X11 (Xvfb), $KEYS Shift presses"
stop_private_xvfb

echo "== Wayland"
start_private_xvfb 1344x1088x24 "$WORK/display" || { echo "memory_over_keys.sh: Xvfb did not start" >&2; exit 1; }
export XDG_RUNTIME_DIR="$WORK/run" WAYLAND_DISPLAY=wl-mem
(cd / && exec weston --socket=wl-mem --log="$WORK/weston.log" --backend=x11-backend.so --use-pixman \
  --shell=kiosk-shell.so --width=1280 --height=1024 > /dev/null 2>&1) &
WESTON=$!
output_window() {
  OUTPUT=$(grep -o 'window id [0-9]*' "$WORK/weston.log" 2>/dev/null | head -1 | cut -d' ' -f3)
  [ -n "$OUTPUT" ] && [ -S "$WORK/run/wl-mem" ]
}
wait_until 10 "Weston's output" output_window || { echo "memory_over_keys.sh: Weston did not start" >&2; exit 1; }
xdotool windowfocus --sync "$OUTPUT" 2> /dev/null
for program in volgauge anchor; do
  # A Wayland client only (no DISPLAY); SDL 2.26's Wayland window has a surface only through its renderer.
  if [ $program = volgauge ]; then
    env -u DISPLAY "$VOLGAUGE" > /dev/null 2>&1 &
  else
    env -u DISPLAY SDL_FRAMEBUFFER_ACCELERATION=1 "$ANCHOR" "$WORK/picture.bmp" > /dev/null 2>&1 &
  fi
  APP=$!
  # Its start, to the first frame: busy, then waiting (the kiosk shell gives it the keyboard).
  wait_until 20 "a client of Weston" busy || { echo "memory_over_keys.sh: did not start" >&2; exit 1; }
  settled
  measure $program
done
rows "Wayland (Weston 10, X11 backend on Xvfb), $KEYS Shift presses"
