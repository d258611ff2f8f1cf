#!/usr/bin/env bash
# volgauge on a real Wayland compositor (Weston): its X11 backend on a private
# Xvfb gives a seat whose keyboard and pointer xdotool drives; the headless
# backend gives a compositor without a seat. Screens are compared pixel for
# pixel with volgauge-sim's, the titles and what a fill sends read from the
# client's own protocol log (WAYLAND_DEBUG), and every fault must end the
# program as a close does: exit code 0 within a second, nothing printed, its
# helpers gone.
# usage: wayland.sh VOLGAUGE VOLGAUGE-SIM OUTDIR
set -uo pipefail
HERE=$(cd "$(dirname "$0")" && pwd)
. "$HERE/../lib/checks.sh"
private_mount_namespace "$@"  # (else temporary folders serve as the drives)
VOLGAUGE=$(realpath "$1") SIM=$(realpath "$2") OUT=$(realpath -m "$3")
CHECK="$HERE/check.py"
need_tools weston:weston Xvfb:xvfb xdotool:xdotool import:imagemagick python3:python3
rm -rf "$OUT" && mkdir -p "$OUT"

ROOT=$(mktemp -d) XVFB="" WESTON="" APP=""
cleanup() {
  [ -n "$APP" ] && kill -KILL "$APP" 2>/dev/null
  [ -n "$WESTON" ] && kill "$WESTON" 2>/dev/null && wait "$WESTON" 2>/dev/null
  [ -n "$XVFB" ] && kill "$XVFB" 2>/dev/null && wait "$XVFB" 2>/dev/null
  cd /
  unmount_drives "$ROOT"/c "$ROOT"/d
  rm -rf "$ROOT"
}
trap cleanup EXIT
mkdir -p "$ROOT/c" "$ROOT/d" "$ROOT/run"
chmod 700 "$ROOT/run"
if mount -t tmpfs -o size=4m vgc "$ROOT/c" 2>/dev/null && mount -t tmpfs -o size=4m vgd "$ROOT/d" 2>/dev/null; then
  dd if=/dev/zero of="$ROOT/d/full" bs=64k 2>/dev/null  # D: full: a fill of 100 per cent
else
  echo "drives: temporary folders (no permission to mount)"
fi
figures() { python3 -c 'import os,sys; s=os.statvfs(sys.argv[1]); print(f"{s.f_blocks*s.f_frsize},{s.f_bavail*s.f_frsize}")' "$1"; }
export VOLGAUGE_DRIVES="C=$ROOT/c;D=$ROOT/d"
"$SIM" --drive "C=$(figures "$ROOT/c")" --drive "D=$(figures "$ROOT/d")" --cwd 'C:\' --keys "d Esc" \
  --screens "$OUT/sim" 2> "$OUT/sim.txt"
cd "$ROOT/c" || exit 1
export XDG_RUNTIME_DIR="$ROOT/run" SDL_AUDIODRIVER=dummy
unset SDL_VIDEODRIVER WAYLAND_DEBUG

start_private_xvfb 1920x1080x24 "$ROOT/display" || { echo "Xvfb did not start"; exit 1; }

now_ms() { echo $(( ${EPOCHREALTIME/./} / 1000 )); }
# wait_for WHAT LIMIT-MS COMMAND...: until COMMAND succeeds, at most LIMIT-MS; else a failure.
wait_for() {
  local what=$1 limit=$2
  shift 2
  wait_until "$(awk -v ms="$limit" 'BEGIN { print ms / 1000 }')" "$what" "$@" 2> /dev/null ||
    { fail "$what: not within $limit ms"; return 1; }
}

# start_weston NAME OPTIONS...: a compositor on socket NAME; WESTON is its pid.
start_weston() {
  local name=$1
  shift
  rm -f "$ROOT/run/$name"
  (cd / && exec weston --socket="$name" --log="$OUT/weston-$name.log" "$@" > /dev/null 2>&1) &
  WESTON=$!
  wait_for "Weston ($name) up" 20000 test -S "$ROOT/run/$name" || { stop_weston; return 1; }
  export WAYLAND_DISPLAY=$name
  OUTPUT_WID=""
}
stop_weston() {
  [ -n "$WESTON" ] && kill "$WESTON" 2>/dev/null && wait "$WESTON" 2>/dev/null
  WESTON=""
}
# The X window Weston's X11 backend shows its output in, as its log names it.
output_window() {
  OUTPUT_WID=$(grep -o 'window id [0-9]*' "$OUT/weston-$WAYLAND_DISPLAY.log" 2>/dev/null | head -1 | cut -d' ' -f3)
  [ -n "$OUTPUT_WID" ]
}
x11_weston() {  # NAME [OPTIONS]: kiosk shell, one output of 1280 x 1024
  local name=$1
  shift
  start_weston "$name" --backend=x11-backend.so --use-pixman --shell=kiosk-shell.so --width=1280 --height=1024 "$@" &&
    { wait_for "Weston's output window" 20000 output_window || { stop_weston; return 1; }; } &&
    park_pointer
}
# Weston draws the pointer over a window where it last saw it (at first the
# output's middle): in the bottom right corner only the arrow's black tip is
# left, on the black below the picture (shot_matches blacks that corner).
park_pointer() {
  [ -n "$OUTPUT_WID" ] && xdotool mousemove --window "$OUTPUT_WID" 1279 1023
  xdotool mousemove 1919 1079
}

# start_app NAME [ENV...]: volgauge with the protocol log on standard error.
start_app() {
  local name=$1
  shift
  env "$@" "$VOLGAUGE" > "$OUT/$name.out" 2> "$OUT/$name.err" < /dev/null &
  APP=$!
}
title_logged() { grep -qF "set_title(\"$1\")" "$OUT/$2.err"; }
last_title() { grep -o 'set_title("[^"]*")' "$OUT/$1.err" | tail -1; }
shot_matches() {  # NAME SIM: the corner the pointer is parked in, below the picture, as black
  timeout 10 import -window "$OUTPUT_WID" png:- 2>/dev/null |
    convert png:- -fill black -draw "rectangle 1248,1000 1279,1023" "$OUT/$1.png" 2>/dev/null &&
    python3 "$CHECK" screen "$OUT/$1.png" "$2" > /dev/null 2>&1
}
picture_matches() {  # NAME SIM: Weston's output against the sim's screen, once it is drawn
  local start
  start=$(now_ms)
  until shot_matches "$1" "$2"; do [ $(( $(now_ms) - start )) -gt 20000 ] && break; sleep 0.05; done
  python3 "$CHECK" screen "$OUT/$1.png" "$2" || failures=$((failures + 1))
}
helpers_of() { cat /proc/"$1"/task/*/children 2>/dev/null; }
# ends_as_close NAME WHAT SECONDS: the program ends with 0 within the limit,
# prints nothing and leaves no helper behind.
ends_as_close() {
  local name=$1 what=$2 limit=$3
  if wait_exit_code "$APP" "$limit"; then
    [ $RC = 0 ] && ok "$name: $what: exit code 0 within $limit s" || fail "$name: $what: exit code $RC"
  else
    fail "$name: $what ends it: not within $limit s"
  fi
  [ -s "$OUT/$name.out" ] || [ -s "$OUT/$name.err" ] && fail "$name: printed '$(head -c 200 "$OUT/$name.out" "$OUT/$name.err")'"
  local pid
  for pid in $HELPERS; do kill -0 "$pid" 2>/dev/null && fail "$name: helper $pid still runs"; done
  APP=""
}
esc_ends_it() {  # NAME: Esc ends the program with exit code 0 (within 10 s, a loaded machine's bound)
  xdotool key Escape
  if wait_exit_code "$APP" 10; then
    [ $RC = 0 ] && ok "$1: Esc's exit code 0" || fail "$1: Esc's exit code $RC"
  else
    fail "$1: Esc ends it: not within 10 s"
  fi
  APP=""
}
TITLE_C="VolGauge - C: $ROOT/c - 0% used, 100% free"
TITLE_D="VolGauge - D: $ROOT/d - 100% used, 0% free"

echo "== a Wayland-only session: screens, titles, a key, a click, Esc"
if x11_weston wl-main; then
  start_app main -u DISPLAY WAYLAND_DEBUG=client
  wait_for "main: C:'s title" 20000 title_logged "$TITLE_C" main && ok "main: C:'s title"
  grep -qF 'set_app_id("org.volgauge.volgauge")' "$OUT/main.err" && ok "main: the app id is the desktop file's" ||
    fail "main: app id $(grep -o 'set_app_id([^)]*)' "$OUT/main.err")"
  picture_matches main-1 "$OUT/sim-1.png"
  xdotool windowfocus --sync "$OUTPUT_WID" 2>/dev/null
  xdotool key d
  wait_for "main: D:'s title" 20000 title_logged "$TITLE_D" main && ok "main: d shows D:"
  picture_matches main-2 "$OUT/sim-2.png"
  # D:'s fill, from its title to its last step, sends only what changed: many
  # commits on the picture's own sub-surface, each damaged at most a tenth of the
  # 1280 x 1024 window, and none on SDL's surface, which the sub-surface covers.
  awk -v d="set_title(\"$TITLE_D\")" '
    /get_subsurface\(/ {
      match($0, /wl_surface@[0-9]+, wl_surface@[0-9]+/)
      split(substr($0, RSTART, RLENGTH), named, ", ")
      ours = named[1] "."; sdls = named[2] "."
    }
    index($0, d) { on = 1; next }
    on && index($0, ours "commit()") { commits++ }
    on && index($0, sdls "commit()") { sdl++ }
    on && index($0, ours "damage_buffer(") {
      match($0, /\(.*\)/)
      split(substr($0, RSTART + 1, RLENGTH - 2), r, ", ")
      if (r[3] * r[4] > most) most = r[3] * r[4]
    }
    END { printf "%d %d %d\n", commits, sdl, most }' "$OUT/main.err" > "$OUT/fill-commits.txt"
  read -r commits sdl_commits most_damage < "$OUT/fill-commits.txt"
  [ "$commits" -ge 10 ] && [ "$sdl_commits" = 0 ] && [ "$most_damage" -le 131072 ] &&
    ok "main: D:'s fill: $commits commits of what changed (at most $most_damage pixels), none on SDL's surface" ||
    fail "main: D:'s fill: $commits commits, $sdl_commits on SDL's surface, damage up to $most_damage pixels"
  # C:'s button, about (84..102, 409..429) on the screen, in the 1280 x 960 picture 32 rows down.
  xdotool mousemove --window "$OUTPUT_WID" 186 870 click 1
  park_pointer
  c_after_d() {
    awk -v d="set_title(\"$TITLE_D\")" -v c="set_title(\"$TITLE_C\")" \
      'index($0, d) { seen = 1 } seen && index($0, c) { found = 1 } END { exit !found }' "$OUT/main.err"
  }
  wait_for "main: the click on C:" 20000 c_after_d &&
    ok "main: a click on C:'s button shows C:"
  HELPERS=$(helpers_of "$APP")
  esc_ends_it main
  # Waiting for a key costs nothing: measured apart, without the protocol log.
  start_app idle -u DISPLAY
  wait_for "idle: the first screen" 20000 shot_matches idle "$OUT/sim-1.png"
  sleep 1  # (the start's sound device let go)
  before=$(awk '{print $14 + $15}' "/proc/$APP/stat")
  sleep 2
  after=$(awk '{print $14 + $15}' "/proc/$APP/stat")
  [ "$after" = "$before" ] && ok "idle: no CPU while waiting for a key" || fail "idle: $((after - before)) ticks in 2 s of waiting"
  HELPERS=$(helpers_of "$APP")
  kill -TERM "$APP"
  ends_as_close idle SIGTERM 1
  start_app hup -u DISPLAY
  wait_for "hup: the first screen" 20000 shot_matches hup "$OUT/sim-1.png"
  HELPERS=$(helpers_of "$APP")
  kill -HUP "$APP"
  ends_as_close hup SIGHUP 1

  echo "== the compositor killed under a waiting and under a filling program"
  start_app killed-waiting -u DISPLAY
  wait_for "killed-waiting: the first screen" 20000 shot_matches killed-waiting "$OUT/sim-1.png"
  HELPERS=$(helpers_of "$APP")
  kill -KILL "$WESTON"
  wait "$WESTON" 2>/dev/null
  WESTON=""
  ends_as_close killed-waiting "the compositor killed" 1
fi
if x11_weston wl-fill; then
  start_app killed-filling -u DISPLAY
  wait_for "killed-filling: the first screen" 20000 shot_matches killed-filling "$OUT/sim-1.png"
  xdotool windowfocus --sync "$OUTPUT_WID" 2>/dev/null
  HELPERS=$(helpers_of "$APP")
  xdotool key d
  # D:'s meter is filling once its start is red on Weston's output: screen
  # pixel (60, 28), in the 1280 x 960 picture 32 rows down.
  filling() {
    [ "$(timeout 10 import -window "$OUTPUT_WID" -crop 1x1+120+88 -depth 8 rgb:- 2>/dev/null | od -An -tu1 | tr -s ' ')" = " 170 0 0" ]
  }
  wait_for "killed-filling: D:'s fill under way" 3000 filling
  kill -KILL "$WESTON"
  wait "$WESTON" 2>/dev/null
  WESTON=""
  ends_as_close killed-filling "the compositor killed while filling" 1
fi

echo "== both displays named: the Wayland one; SDL_VIDEODRIVER overrides"
if x11_weston wl-both; then
  start_app both WAYLAND_DEBUG=client
  wait_for "both: C:'s title on Wayland" 20000 title_logged "$TITLE_C" both && ok "both: the window is on Wayland"
  [ -z "$(xdotool search --onlyvisible --pid "$APP" 2>/dev/null)" ] && ok "both: no window on the X display" ||
    fail "both: a window on the X display"
  kill -TERM "$APP"; wait "$APP" 2>/dev/null; APP=""
  start_app asked-x11 SDL_VIDEODRIVER=x11
  wait_for "asked-x11: a window on the X display" 20000 sh -c "xdotool search --onlyvisible --pid $APP > /dev/null 2>&1" &&
    ok "SDL_VIDEODRIVER=x11: the window is on the X display"
  kill -TERM "$APP"; wait "$APP" 2>/dev/null; APP=""
  stop_weston
fi

echo "== scale 2: the opening size in the output's own pixels, drawn at that scale"
if start_weston wl-scaled --backend=x11-backend.so --use-pixman --width=1280 --height=1024 --scale=2; then
  start_app scaled -u DISPLAY WAYLAND_DEBUG=client
  wait_for "scaled: C:'s title" 20000 title_logged "$TITLE_C" scaled
  # 1280 x 1024 at scale 2 is 2560 x 2048 pixels: nine tenths of the area below the
  # panel fit three pictures, 1920 x 1440 pixels, sent at buffer scale 2.
  grep -q 'set_buffer_scale(2)' "$OUT/scaled.err" && grep -q 'create_buffer([^)]*, 1920, 1440,' "$OUT/scaled.err" &&
    ok "scaled: a 1920 x 1440 buffer at scale 2" ||
    fail "scaled: $(grep -o 'set_buffer_scale([0-9]*)' "$OUT/scaled.err" | tail -1) $(grep -o 'create_buffer([^)]*)' "$OUT/scaled.err" | tail -1)"
  kill -TERM "$APP"; wait "$APP" 2>/dev/null; APP=""
  stop_weston
fi

echo "== Alt+Enter on a desktop shell: full screen with the 4:3 nearest-pixel picture, and back"
if start_weston wl-desktop --backend=x11-backend.so --use-pixman --width=1280 --height=1024 &&
   wait_for "Weston's output window" 20000 output_window; then
  park_pointer
  start_app desktop -u DISPLAY WAYLAND_DEBUG=client
  wait_for "desktop: C:'s title" 20000 title_logged "$TITLE_C" desktop
  xdotool windowfocus --sync "$OUTPUT_WID" 2>/dev/null
  xdotool key alt+Return
  wait_for "desktop: full screen asked" 20000 grep -q 'set_fullscreen(' "$OUT/desktop.err" &&
    ok "desktop: Alt+Enter asks for full screen"
  # The shell may show its pointer afresh on the full-screen surface.
  park_pointer
  picture_matches desktop-full "$OUT/sim-1.png"
  xdotool key alt+Return
  back_at_opening_size() {
    awk '/unset_fullscreen\(\)/ { back = 1 } back && /create_buffer\([^)]*, 640, 480,/ { found = 1 } END { exit !found }' \
      "$OUT/desktop.err"
  }
  wait_for "desktop: back at the opening size" 20000 back_at_opening_size &&
    ok "desktop: Alt+Enter again: a 640 x 480 buffer as at the start"
  title_logged "$TITLE_C" desktop && ! grep -qF 'set_title("VolGauge")' <(sed -n '/set_fullscreen(/,$p' "$OUT/desktop.err") &&
    ok "desktop: no Enter reached the program" || fail "desktop: an Enter reached the program"
  esc_ends_it desktop
  stop_weston
fi

echo "== no libEGL and no libGL: the X display's window, or the Graphics Error line"
# SDL's Wayland windows are GL windows, though the picture needs no GL: where a
# minimal session lacks those libraries the window goes to the X display, and
# with none the program says there is no graphics hardware, never a memory error.
gl_libraries=$(ldconfig -p | awk '$1 == "libEGL.so.1" || $1 == "libGL.so.1" { print $NF }' | sort -u)
# A command after it runs with the GL libraries hidden, in a mount namespace of its own.
# shellcheck disable=SC2016
without_gl=(unshare --mount --propagation private sh -c
  'for lib in $0; do mount --bind /dev/null "$lib" || exit 99; done; exec "$@"' "$gl_libraries")
if [ -z "${VOLGAUGE_PRIVATE_MOUNTS:-}" ] || [ -z "$gl_libraries" ]; then
  echo "skipped: the run without GL libraries (no private mount namespace, or no libEGL or libGL to hide)"
elif x11_weston wl-nogl; then
  "${without_gl[@]}" env VOLGAUGE_DEBUG=1 "$VOLGAUGE" > "$OUT/nogl-x11.out" 2> "$OUT/nogl-x11.err" < /dev/null &
  APP=$!
  wait_for "no GL: the window on the X display" 20000 sh -c "xdotool search --onlyvisible --pid $APP > /dev/null 2>&1" &&
    ok "no GL, an X display: the window is on the X display" ||
    fail "no GL, an X display: $(head -c 300 "$OUT/nogl-x11.err")"
  kill -TERM "$APP"; wait "$APP" 2>/dev/null; APP=""
  # VOLGAUGE_DEBUG=1 adds why (SDL's "EGL not initialized"), before the same last line.
  for debug in 0 1; do
    "${without_gl[@]}" env -u DISPLAY VOLGAUGE_DEBUG=$debug timeout 10 "$VOLGAUGE" > "$OUT/nogl-$debug.out" 2> "$OUT/nogl-$debug.err" < /dev/null
    rc=$?
    last=$(tail -1 "$OUT/nogl-$debug.err")
    [ $rc = 1 ] && [ "$last" = "Graphics Error:  Graphics hardware not detected" ] &&
      ! grep -q 'memory' "$OUT/nogl-$debug.err" &&
      ok "no GL, no X display (VOLGAUGE_DEBUG=$debug): the Graphics Error line and exit code 1" ||
      fail "no GL, no X display (VOLGAUGE_DEBUG=$debug): exit code $rc, printed '$(head -c 300 "$OUT/nogl-$debug.err")'"
  done
  stop_weston
fi

echo "== a compositor without a seat"
if start_weston wl-seatless --backend=headless-backend.so; then
  for how in "-u DISPLAY" "-u DISPLAY SDL_VIDEODRIVER=wayland"; do
    # shellcheck disable=SC2086
    timeout 10 env $how "$VOLGAUGE" > "$OUT/seatless.out" 2> "$OUT/seatless.err" < /dev/null
    rc=$?
    [ $rc = 1 ] && grep -qx "Graphics Error:  Graphics hardware not detected" "$OUT/seatless.err" &&
      ok "seatless ($how): the Graphics Error line and exit code 1" ||
      fail "seatless ($how): exit code $rc, printed '$(head -c 200 "$OUT/seatless.err")'"
  done
  # With an X display as well, the window goes there.
  start_app seatless-x11
  wait_for "seatless-x11: the window on the X display" 20000 sh -c "xdotool search --onlyvisible --pid $APP > /dev/null 2>&1" &&
    ok "seatless with an X display: the window is on the X display"
  kill -TERM "$APP"; wait "$APP" 2>/dev/null; APP=""
  stop_weston
fi

end_checks "Wayland"
