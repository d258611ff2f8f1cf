# Sourced by the whole-process benchmarks: the program under measure is $APP.
. "$(dirname "${BASH_SOURCE[0]}")/../tests/e2e/private_xvfb.sh"
ended() {  # PID: gone, or a zombie waiting to be reaped
  local state
  state=$(awk '{print $3}' "/proc/$1/stat" 2>/dev/null) || return 0
  [ -z "$state" ] || [ "$state" = Z ]
}
stop_app() {  # $APP asked to end, then killed; reaped once it has ended
  [ -n "$APP" ] || return 0
  kill "$APP" 2>/dev/null
  for _ in $(seq 100); do ended "$APP" && break; sleep 0.01; done
  kill -9 "$APP" 2>/dev/null
  for _ in $(seq 200); do ended "$APP" && break; sleep 0.01; done
  # Reaped only once it has ended: a process stuck in the kernel would hold wait.
  ended "$APP" && wait "$APP" 2>/dev/null
  APP=""
}
median() { sort -n | awk '{v[NR]=$1} END {if (NR == 0) print "-"; else print (NR % 2 ? v[(NR+1)/2] : (v[NR/2] + v[NR/2+1]) / 2)}'; }
ratio() { python3 -c 'import sys; a, b = sys.argv[1:]; print(f"{float(a) / float(b):.2f}" if a != "-" and b != "-" and float(b) > 0 else "-")' "$1" "$2"; }
