# Driving DOSBox on a private Xvfb, for the DOSBox checks and the DOS speed
# benchmark (sourced; bash). The caller sets `work` (a scratch folder, with
# c/ mounted as C: and cap/ for DOSBox's captures) and calls start_xvfb first.
#   DOSBOX_CYCLES   the [cpu] cycles setting of the next run_dos (default 20000:
#                   DOSBox runs that many instructions a millisecond)

xvfb_pid=""
dosbox_pid=""
window=""

# A private X server for DOSBox's window; sets DISPLAY.
start_xvfb() {
  # -noreset: a server resetting as its last client leaves drops the next one to connect.
  exec 3< <(Xvfb -displayfd 1 -screen 0 1024x768x24 -nolisten tcp -noreset 2> /dev/null & echo "pid $!")
  read -r _ xvfb_pid <&3
  read -r display <&3
  export DISPLAY=:$display SDL_AUDIODRIVER=dummy
  for _ in $(seq 50); do xdpyinfo > /dev/null 2>&1 && break; sleep 0.1; done
}

# Ends DOSBox and the X server (waited for, so that the next server may take
# its display number and socket).
stop_session() {
  [ -n "$dosbox_pid" ] && kill "$dosbox_pid" 2> /dev/null
  if [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2> /dev/null; then
    for _ in $(seq 50); do kill -0 "$xvfb_pid" 2> /dev/null || break; sleep 0.1; done
  fi
}

# run_dos MACHINE LINE...: starts DOSBox with these autoexec lines after
# mounting C:, waits for its window; sets window.
run_dos() {
  local machine=$1
  shift
  rm -f "$work"/c/*.TXT "$work"/cap/*
  { printf '[sdl]\nfullscreen=false\noutput=surface\nusescancodes=false\n'
    printf '[dosbox]\nmachine=%s\ncaptures=%s\nmemsize=16\n' "$machine" "$work/cap"
    printf '[cpu]\ncore=normal\ncputype=auto\ncycles=%s\n' "${DOSBOX_CYCLES:-20000}"
    printf '[mixer]\nnosound=false\nrate=44100\n[speaker]\npcspeaker=true\npcrate=44100\n'
    printf '[autoexec]\n@echo off\nmount c %s\nc:\necho go>C:\\GO.TXT\n' "$work/c"
    printf '%s\n' "$@" exit; } > "$work/dosbox.conf"
  dosbox -conf "$work/dosbox.conf" -noconsole > "$work/dosbox.log" 2>&1 &
  dosbox_pid=$!
  window=""
  for _ in $(seq 200); do
    window=$(xdotool search --name DOSBox 2> /dev/null | head -1)
    [ -n "$window" ] && [ -f "$work/c/GO.TXT" ] && break
    # A short run can be over before its window is seen.
    kill -0 "$dosbox_pid" 2> /dev/null || { [ -f "$work/c/GO.TXT" ] && return 0; break; }
    sleep 0.1
  done
  if [ -n "$window" ] && [ -f "$work/c/GO.TXT" ]; then
    xdotool windowfocus --sync "$window" 2> /dev/null
    return 0
  fi
  echo "DOSBox did not start: $(tail -5 "$work/dosbox.log")"
  kill "$dosbox_pid" 2> /dev/null
  wait "$dosbox_pid" 2> /dev/null
  dosbox_pid=""
  return 1
}

# wait_exit [TENTHS_OF_5]: waits for DOSBox to end, by default up to 30 s and
# then ends it; with a count, up to count * 0.2 s, leaving it running.
wait_exit() {
  for _ in $(seq "${1:-150}"); do
    kill -0 "$dosbox_pid" 2> /dev/null || { wait "$dosbox_pid" 2> /dev/null; dosbox_pid=""; return 0; }
    sleep 0.2
  done
  [ -n "${1:-}" ] && return 1  # a short wait leaves DOSBox running
  kill "$dosbox_pid"
  dosbox_pid=""
  return 1
}

# The DOSBox window as the X server shows it, into a new file; prints its path.
# No hotkey: DOSBox's capture key (Ctrl+F5), when DOSBox missed it, reached the
# program as a key of its own and began another pass.
shoot() {
  local file
  file=$(mktemp -p "$work/cap" --suffix=.png shot-XXXXXX) || return 1
  timeout 10 import -window "$window" "$file" 2> /dev/null || return 1
  echo "$file"
}

# until_screen SIM.png NAME: captures until DOSBox shows the simulator's screen
# (the meter fills for a while); keeps the last capture as NAME.png.
# On a difference both pictures are kept in HELPER_DIR/dosbox-differs, and the
# compare says how long the screen was watched. Uses the caller's `tool`
# (dos_check_tool) and `helper_dir`.
until_screen() {
  local shot="" last="" tries=0 start=$SECONDS
  for _ in $(seq 40); do
    shot=$(shoot) || break
    last=$shot tries=$((tries + 1))
    "$tool" screen "$1" "$shot" > "$work/$2.compare" 2>&1 && { cp "$shot" "$work/$2.png"; return 0; }
    sleep 0.5
  done
  echo "($tries captures over $((SECONDS - start)) s$([ -n "$shot" ] || echo ', then DOSBox wrote none'); both pictures in $helper_dir/dosbox-differs)" \
    >> "$work/$2.compare"
  mkdir -p "$helper_dir/dosbox-differs"
  cp "$1" "$helper_dir/dosbox-differs/$2-sim.png"
  [ -n "$last" ] && cp "$last" "$work/$2.png" && cp "$last" "$helper_dir/dosbox-differs/$2-dosbox.png"
  return 1
}

# sim_args_of PROBE.TXT: the simulator's options for the PC that PROBE.COM
# reported (one a line, for mapfile).
sim_args_of() {
  local kind a b c d e
  while read -r kind a b c d e; do
    case $kind in
      equipment) printf '%s\n' --equipment "$a" ;;
      env) printf '%s\n' --env "$a" ;;
      drive)
        if [ "$b" = 65535 ]; then printf '%s\n' --drive "$a=notready"
        else printf '%s\n' --drive "$a=$((b * d * e)),$((b * d * c))"; fi ;;
    esac
  done < <(tr -d '\r' < "$1")
}
