#!/usr/bin/env bash
# VOLGAUGE.COM's drawing speed in DOSBox at fixed cycles, beside the desktops'
# pacing model of the PC:
#   benchmarks/dos_speed.sh BUILD_DIR [RUNS] [CYCLES...]
# BUILD_DIR holds VOLGAUGE.COM, PROBE.COM, volgauge-sim, dos_check_tool and
# frame_probe (a plain `scripts/build.sh build`). RUNS (default 3) runs of each
# adapter at each cycles setting (default 20000 3000 1000); medians.
# ADAPTERS="vgaonly ega" times only those DOSBox machines (of vgaonly ega cga hercules).
#
# DOSBox with `cycles=fixed N` runs N instructions a millisecond, so at fixed
# cycles a time is an instruction count, whatever else the machine does (as
# long as DOSBox keeps up: the load average is printed with every row).
# Two figures an adapter:
#   start  a key ending PAUSE before VOLGAUGE.COM C to the first look at the
#          window that shows C:'s screen as volgauge-sim draws it, complete
#          (its meter filled: the screen is still from then on)
#   fill   z (DOSBox's Z: is full) to the first look that shows Z:'s screen
#          complete: the pass and its last fill step
# Both are read off the window by frame_probe (told of each drawing by the X server;
# DOSBox shows a new frame 70 times a second). The pictures looked for are
# DOSBox's own, captured once at 20000 cycles after they matched volgauge-sim's
# pixel for pixel. The anchor, "model", is the pacing model's time for the
# same pass, the time a desktop window takes for it: its drawing calls (from
# volgauge-sim's timeline) costed as platform/desktop/pacing.cpp costs them
# (benchmarks/pacing_model.awk, which the whole-process benchmarks share).
# Exit 77 when DOSBox or the X tools are missing.
set -uo pipefail
build=${1:?usage: dos_speed.sh BUILD_DIR [RUNS] [CYCLES...]}
runs=${2:-3}
shift $(($# >= 2 ? 2 : $#))
cycles_list=("$@")
[ ${#cycles_list[@]} -gt 0 ] || cycles_list=(20000 3000 1000)

for program in dosbox Xvfb xdotool xdpyinfo import convert identify; do
  command -v "$program" > /dev/null || { echo "SKIPPED: $program is not installed"; exit 77; }
done
com=$build/platform/pc/VOLGAUGE.COM probe=$build/tests/dos/PROBE.COM
sim=$build/volgauge-sim tool=$build/tests/dos/dos_check_tool frame_probe=$build/benchmarks/frame_probe
for file in "$com" "$probe" "$sim" "$tool" "$frame_probe"; do
  [ -f "$file" ] || { echo "dos_speed.sh: $file is missing: build $build first" >&2; exit 2; }
done

work=$(mktemp -d)
helper_dir=$work
source "$(dirname "$0")/../tests/dos/dosbox_session.sh"
trap 'stop_session; rm -rf "$work"' EXIT
start_xvfb
mkdir -p "$work/c" "$work/cap"
cp "$com" "$probe" "$work/c/"

DOSBOX_CYCLES=20000 run_dos vgaonly PROBE.COM || exit 1
wait_exit
[ -f "$work/c/PROBE.TXT" ] || { echo "dos_speed.sh: PROBE.COM wrote nothing" >&2; exit 1; }
mapfile -t sim_pc < <(sim_args_of "$work/c/PROBE.TXT")

# model TIMELINE WIDTH: the pacing model's ms for the start (to the last drawing
# before the first key read) and for the key's pass (its key to its last click).
pacing_model=$(realpath "$(dirname "$0")/pacing_model.awk")
model() {
  awk -v width="$2" -f "$pacing_model" "$1" |
    awk '$1 == "start" {start = $2} $1 == "fill" {fill = $2} END {print start, fill}'
}

median() { sort -n | awk '{v[NR] = $1} END {if (NR) print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2)}'; }

echo "DOSBox $(dosbox --version 2>/dev/null | grep -o '[0-9][0-9.-]*' | head -1), $runs run(s) each, medians; VOLGAUGE.COM $(stat -L -c %s "$com") bytes"
printf '| adapter | cycles | start | model | start / at 20000 | fill | model | fill / model | load |\n'
printf '|---|---|---|---|---|---|---|---|---|\n'
for pair in vgaonly:vga:640 ega:ega:640 cga:cga:640 hercules:herc:720; do
  IFS=: read -r machine adapter width <<< "$pair"
  [[ " ${ADAPTERS:-vgaonly ega cga hercules} " == *" $machine "* ]] || continue
  "$sim" --adapter "$adapter" "${sim_pc[@]}" --keys "z Esc" --screens "$work/sim-$machine" \
    --timeline "$work/$machine.timeline" -- C > /dev/null 2>&1
  read -r model_start model_fill < <(model "$work/$machine.timeline" "$width")
  # DOSBox's own pictures of both screens, once they match the simulator's.
  DOSBOX_CYCLES=20000 run_dos "$machine" "VOLGAUGE.COM C" || exit 1
  until_screen "$work/sim-$machine-1.png" "want-$machine-1" || { echo "$machine: C: differs from volgauge-sim: $(cat "$work/want-$machine-1.compare")" >&2; exit 1; }
  xdotool key z
  until_screen "$work/sim-$machine-2.png" "want-$machine-2" || { echo "$machine: Z: differs from volgauge-sim: $(cat "$work/want-$machine-2.compare")" >&2; exit 1; }
  xdotool key Escape
  wait_exit
  read -r w h < <(identify -format '%w %h\n' "$work/want-$machine-1.png")
  for n in 1 2; do convert "$work/want-$machine-$n.png" -depth 8 "rgb:$work/want-$machine-$n.rgb"; done
  at_20000=""
  for cycles in "${cycles_list[@]}"; do
    : > "$work/start.ms"; : > "$work/fill.ms"
    for _ in $(seq "$runs"); do
      DOSBOX_CYCLES=$cycles run_dos "$machine" pause "VOLGAUGE.COM C" || exit 1
      "$frame_probe" "$dosbox_pid" "$work/want-$machine-1.rgb" "$w" "$h" --window "$window" \
        --key space --timeout-ms 120000 >> "$work/start.ms"
      "$frame_probe" "$dosbox_pid" "$work/want-$machine-2.rgb" "$w" "$h" --window "$window" \
        --key z --timeout-ms 120000 >> "$work/fill.ms"
      xdotool key Escape
      wait_exit
    done
    start=$(median < "$work/start.ms") fill=$(median < "$work/fill.ms")
    if grep -q timeout "$work/start.ms" "$work/fill.ms"; then
      echo "$machine at $cycles cycles: a screen was not seen within 120 s" >&2; exit 1
    fi
    [ "$cycles" = 20000 ] && at_20000=$start
    printf '| %s | %s | %.0f ms | %.1f ms | %s | %.0f ms | %.1f ms | %.2f | %s |\n' "$machine" "$cycles" \
      "$start" "$model_start" "$([ -n "$at_20000" ] && awk -v a="$start" -v b="$at_20000" 'BEGIN {printf "%.2f", a / b}')" \
      "$fill" "$model_fill" "$(awk -v a="$fill" -v b="$model_fill" 'BEGIN {printf "%.2f", a / b}')" \
      "$(cut -d' ' -f1 /proc/loadavg)"
  done
done
