# Sourced by the whole-process benchmarks: the program under measure is $APP, the run's folder
# $WORK. whole_process.sh and wayland_process.sh (the same figures on X11 and on Wayland) also
# share their drives, their tools and the steps both take; each defines how its programs are
# started and watched: start and start_anchor (set APP), probe (frame_probe on the
# program) and first_frame; cpu_percent here counts all threads' time (whole_process.sh has its own).
# start and start_anchor hold the program at a gate that first_frame's probe opens once it is
# ready (traced); the runs' starts are traced (platform/desktop/start_trace.h) into $TRACE.
BENCHMARKS=$(realpath "$(dirname "${BASH_SOURCE[0]}")")
. "$BENCHMARKS/../tests/lib/checks.sh"
stop_app() {  # $APP asked to end, then killed; reaped once it has ended
  [ -n "$APP" ] || return 0
  kill "$APP" 2>/dev/null
  for _ in $(seq 100); do process_ended "$APP" && break; sleep 0.01; done
  kill -9 "$APP" 2>/dev/null
  for _ in $(seq 200); do process_ended "$APP" && break; sleep 0.01; done
  # Reaped only once it has ended: a process stuck in the kernel would hold wait.
  process_ended "$APP" && wait "$APP" 2>/dev/null
  APP=""
}
median() { sort -n | awk '{v[NR]=$1} END {if (NR == 0) print "-"; else print (NR % 2 ? v[(NR+1)/2] : (v[NR/2] + v[NR/2+1]) / 2)}'; }
ratio() { python3 -c 'import sys; a, b = sys.argv[1:]; print(f"{float(a) / float(b):.2f}" if a != "-" and b != "-" and float(b) > 0 else "-")' "$1" "$2"; }

need_window_tools() {  # SCRIPT TOOL...: frame_probe and anchor_window beside $VOLGAUGE (PROBE, ANCHOR), TOOLs on PATH
  local script=$1 tool dir
  shift
  dir=$(realpath "$(dirname "$VOLGAUGE")/../../benchmarks")
  PROBE=$dir/frame_probe ANCHOR=$dir/anchor_window GATE_TOOL=$dir/start_gate
  for tool in "$PROBE" "$ANCHOR" "$GATE_TOOL"; do
    [ -x "$tool" ] || { echo "$script: $tool is not built" >&2; exit 2; }
  done
  for tool in "$@"; do
    command -v "$tool" > /dev/null || { echo "$script: $tool is missing (scripts/install-deps.sh)" >&2; exit 2; }
  done
}

# The run's folder $WORK, and its end on exit: the program, then the servers it is a client of
# (WESTON where one runs, the X server), the drives, the folder.
window_run() {
  WORK=$(mktemp -d)
  APP="" XVFB="" WESTON=""
  trap end_window_run EXIT
  trap 'exit 1' INT TERM HUP
}
end_window_run() {
  local server
  stop_app
  for server in $WESTON $XVFB; do kill "$server" 2>/dev/null && timeout 5 tail --pid="$server" -f /dev/null; done
  cd /
  for m in c d e; do mountpoint -q "$WORK/$m" 2>/dev/null && { umount "$WORK/$m" || umount -l "$WORK/$m"; }; done
  rm -rf "$WORK"
}

# Drives whose figures stay put: C: empty, D: half full, E: full (VOLGAUGE_DRIVES), and what
# $SIM shows of them at SCALE: want-1..3.rgb (C:, then D: and C: after the keys d and c),
# picture.bmp and picture-2.bmp for the bare window. Sets W and H (the picture's size),
# CENTRE, the centre panel, where a pass's figures are, and the pacing model's times for the
# same drawing calls (benchmarks/pacing_model.awk on the simulator's timeline): MODEL_START for
# the start's complete frame, MODEL_KEY for a key's figures (the median of d's and c's).
measured_drives() {
  mkdir -p "$WORK/c" "$WORK/d" "$WORK/e"
  if mount -t tmpfs -o size=4m vgc "$WORK/c" 2>/dev/null && mount -t tmpfs -o size=8m vgd "$WORK/d" 2>/dev/null &&
     mount -t tmpfs -o size=4m vge "$WORK/e" 2>/dev/null; then
    dd if=/dev/zero of="$WORK/d/half" bs=64k count=64 2>/dev/null
    dd if=/dev/zero of="$WORK/e/full" bs=64k 2>/dev/null
  else
    echo "(no tmpfs: folders on a busy disk may change while we look, and some figures may time out)"
  fi
  sync
  export VOLGAUGE_DRIVES="C=$WORK/c;D=$WORK/d;E=$WORK/e"
  "$SIM" --drive "C=$(drive_figures "$WORK/c")" --drive "D=$(drive_figures "$WORK/d")" \
    --drive "E=$(drive_figures "$WORK/e")" --keys "d c Esc" --screens "$WORK/sim" \
    --timeline "$WORK/sim.timeline" 2>/dev/null
  # The window shows SCALE x SCALE display pixels for each screen pixel.
  for i in 1 2 3; do convert "$WORK/sim-$i.png" -sample $((SCALE * 100))% -depth 8 rgb:"$WORK/want-$i.rgb"; done
  convert "$WORK/sim-1.png" -sample $((SCALE * 100))% -type truecolor BMP3:"$WORK/picture.bmp"
  convert "$WORK/sim-2.png" -sample $((SCALE * 100))% -type truecolor BMP3:"$WORK/picture-2.bmp"
  W=$((640 * SCALE)) H=$((480 * SCALE))
  local centre=203,188,193,73  # on the screen; CENTRE is the same in the window's pixels
  CENTRE=$(awk -F, -v scale="$SCALE" '{printf "%d,%d,%d,%d", $1 * scale, $2 * scale, $3 * scale, $4 * scale}' <<< "$centre")
  awk -v width=640 -v region=$centre -f "$BENCHMARKS/pacing_model.awk" "$WORK/sim.timeline" > "$WORK/model"
  MODEL_START=$(awk '$1 == "start" {print $2}' "$WORK/model")
  MODEL_KEY=$(awk '$1 == "figures" {print $3}' "$WORK/model" | median)
}
drive_figures() {  # FOLDER: its size and free bytes as --drive takes them
  python3 -c 'import os,sys; s=os.statvfs(sys.argv[1]); print(f"{s.f_blocks*s.f_frsize},{s.f_bavail*s.f_frsize}")' "$1"
}

cpu_ns() { cat /proc/"$APP"/task/*/schedstat 2>/dev/null | awk '{ns += $1} END {printf "%.0f\n", ns}'; }  # all its threads
cpu_percent() {  # its CPU over 5 s of waiting, all its threads (whole_process.sh counts its own)
  local before after
  before=$(cpu_ns)
  sleep 5
  after=$(cpu_ns)
  printf '%.2f' "$(echo "scale=3; ($after - $before) / 50000000" | bc)"
}
peak_mib() { awk '/VmHWM/ {printf "%.1f", $2 / 1024}' "/proc/$APP/status"; }

# The bare window (RUN): its first frame (and when it was seen mapped), and a key to the next picture.
anchor_first_frame_and_key() {
  TRACE=$WORK/trace-anchor-$1 start_anchor "$WORK/picture.bmp" "$WORK/picture-2.bmp"
  first_frame --mapped >> "$WORK/frames-anchor"
  sleep 0.3
  probe "$WORK/want-2.rgb" $W $H --region $CENTRE --key d --timeout-ms 2000 >> "$WORK/keys-anchor"
}
# volgauge (RUN): its first frame, keys to figures (D:, whose fill follows, then C: again), and
# in the first run its CPU while waiting and its peak memory.
volgauge_first_frame_and_keys() {
  # A sound device that wakes like a real one.
  SDL_AUDIODRIVER=dummy TRACE=$WORK/trace-volgauge-$1 start "$VOLGAUGE"
  first_frame --mapped >> "$WORK/frames-volgauge"
  sleep 0.3
  probe "$WORK/want-2.rgb" $W $H --region $CENTRE --key d --timeout-ms 2000 >> "$WORK/keys"
  sleep 0.5
  probe "$WORK/want-3.rgb" $W $H --region $CENTRE --key c --timeout-ms 2000 >> "$WORK/keys"
  if [ "$1" = 1 ]; then
    sleep 1  # (the sound device let go after the fill's clicks)
    cpu_volgauge=$(cpu_percent) peak_volgauge=$(peak_mib)
  fi
  sleep 0.5
}
fill_cpu() {  # E:'s pass, a 100 per cent fill of 0.43 s: its CPU time over a second
  local before after
  before=$(cpu_ns)
  xdotool key e
  sleep 1
  after=$(cpu_ns)
  echo "scale=1; ($after - $before) / 1000000" | bc >> "$WORK/fill-cpu"
}
anchor_waiting() {  # the bare window's CPU while it waits, and its peak memory
  start_anchor "$WORK/picture.bmp"
  first_frame > /dev/null
  sleep 0.5
  cpu_anchor=$(cpu_percent) peak_anchor=$(peak_mib)
  stop_app
}

# traced PROGRAM [ARGS]: starts it in the background, held at a gate (the FIFO $GATE) until
# frame_probe --gate, ready to watch, lets it go: its figure counts from then, and no drawing
# comes before the probe listens. Its start is traced into $TRACE, after a line with the moment
# it went (or its standard error is dropped), its output dropped; sets APP (the gate,
# benchmarks/start_gate, becomes the program, with the same pid).
traced() {
  GATE=$WORK/gate
  rm -f "$GATE"
  mkfifo "$GATE"
  VOLGAUGE_START_TRACE=${TRACE:+1} "$GATE_TOOL" "$GATE" "$@" > /dev/null 2> "${TRACE:-/dev/null}" &
  APP=$!
}

row() { printf '%-52s %10s %12s %7s\n' "$@"; }
row_floors() { printf '%-48s %11s %11s %6s %6s %6s %9s\n' "$@"; }
# The rows both print: the first frame (median and spread), a key to its figures, the fill's CPU
# time, CPU while waiting, peak memory. A run that timed out gives no figure.
shared_rows() {
  local frame_v frame_a max_v key_v key_a max_k floor_s floor_k early model_s
  frame_v=$(grep -v timeout "$WORK/frames-volgauge" | median) frame_a=$(grep -v timeout "$WORK/frames-anchor" | median)
  max_v=$(grep -v timeout "$WORK/frames-volgauge" | awk '{print $1}' | sort -n | tail -1)
  key_v=$(grep -v timeout "$WORK/keys" | median) key_a=$(grep -v timeout "$WORK/keys-anchor" | median)
  max_k=$(grep -v timeout "$WORK/keys" | sort -n | tail -1)
  # volgauge's clock counts from the process's beginning, a little before the gate let it go:
  # the model's time for the start is counted from there too.
  early=$(python3 "$BENCHMARKS/start_figures.py" clock "$WORK")
  model_s=$(awk -v m="$MODEL_START" -v e="$early" 'BEGIN {printf "%.1f", m - e}')
  floor_s=$(later "$frame_a" "$model_s") floor_k=$(later "$key_a" "$MODEL_KEY")
  echo "Each figure beside its two floors, the bare window's (the same runs) and the pacing model's"
  echo "(the same drawing calls); ratio and max: the median and the slowest run to the later floor."
  row_floors figure volgauge "bare window" model floor ratio "max ratio"
  row_floors "start to the first complete frame, ms (C: empty)" "$frame_v" "$frame_a" "$model_s" "$floor_s" \
    "$(ratio "$frame_v" "$floor_s")" "$(ratio "$max_v" "$floor_s")"
  row_floors "  its spread over the runs, ms" "$(spread "$WORK/frames-volgauge")" "$(spread "$WORK/frames-anchor")" - - - -
  echo "  each run in turn, ms: volgauge $(in_turn "$WORK/frames-volgauge"); bare window $(in_turn "$WORK/frames-anchor")"
  echo "  (the model: $MODEL_START ms of drawing, less the $early ms volgauge's clock counts before the gate let it go)"
  row_floors "key to its figures, ms" "$key_v" "$key_a" "$MODEL_KEY" "$floor_k" "$(ratio "$key_v" "$floor_k")" \
    "$(ratio "$max_k" "$floor_k")"
  row_floors "  its spread over the runs, ms" "$(spread "$WORK/keys")" "$(spread "$WORK/keys-anchor")" - - - -
  row "CPU time of a 100 per cent fill's pass, ms" "$(median < "$WORK/fill-cpu")" - -
  row "CPU while waiting for a key, %" "$cpu_volgauge" "$cpu_anchor" -
  row "peak memory, MiB" "$peak_volgauge" "$peak_anchor" "$(ratio "$peak_volgauge" "$peak_anchor")"
}
spread() { grep -v timeout "$1" | sort -n | awk 'NR == 1 {lo = $1} {hi = $1} END {print lo "-" hi}'; }
in_turn() { awk '{printf "%s%s", (NR > 1 ? " " : ""), $1}' "$1"; }
later() { printf '%s\n' "$@" | grep -v '^-$' | sort -g | tail -1; }
# The start's trace table, and whether the machine was quiet (benchmarks/start_figures.py).
trace_rows() { python3 "$BENCHMARKS/start_figures.py" trace "$WORK"; }
machine_note() { python3 "$BENCHMARKS/start_figures.py" quiet $$; }

# The probe's own check: the bare window told to draw each picture LATE ms late must measure
# that much later, its first frame and after a key (RUNS alternating runs each).
probe_check() {
  local late=$1 runs=$2 kind
  for kind in on-time late; do : > "$WORK/check-$kind"; : > "$WORK/check-key-$kind"; done
  for _ in $(seq "$runs"); do
    for kind in on-time late; do
      if [ $kind = late ]; then start_anchor --late-ms "$late" "$WORK/picture.bmp" "$WORK/picture-2.bmp"
      else start_anchor "$WORK/picture.bmp" "$WORK/picture-2.bmp"; fi
      first_frame --mapped >> "$WORK/check-$kind"
      sleep 0.3
      probe "$WORK/want-2.rgb" $W $H --region $CENTRE --key d --timeout-ms 2000 >> "$WORK/check-key-$kind"
      stop_app
    done
  done
  local f0 f1 m0 m1 k0 k1
  f0=$(grep -v timeout "$WORK/check-on-time" | median) f1=$(grep -v timeout "$WORK/check-late" | median)
  # From the map the probe saw (X11), so that the start's own spread cancels out.
  m0=$(grep -v timeout "$WORK/check-on-time" | awk 'NF == 2 {print $1 - $2}' | median)
  m1=$(grep -v timeout "$WORK/check-late" | awk 'NF == 2 {print $1 - $2}' | median)
  k0=$(grep -v timeout "$WORK/check-key-on-time" | median) k1=$(grep -v timeout "$WORK/check-key-late" | median)
  echo "probe check, the bare window told to draw $late ms late ($runs runs each, medians):" \
    "first frame $f0 -> $f1 ms ($(difference "$f0" "$f1"))," \
    "its map to it $m0 -> $m1 ms ($(difference "$m0" "$m1"))," \
    "a key $k0 -> $k1 ms ($(difference "$k0" "$k1"))"
}
difference() {  # A B: B - A, signed, or - where either is missing
  awk -v a="$1" -v b="$2" 'BEGIN {if (a == "-" || b == "-") print "-"; else printf "%+.1f", b - a}'
}
