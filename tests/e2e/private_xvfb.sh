# Sourced by the checks and benchmarks that run a program on an X server of
# their own.
# start_private_xvfb SCREEN FILE: starts Xvfb with a SCREEN (WxHxDEPTH) on a
# display number it picks itself, written to FILE (a number of our own choosing
# could be another test's server, which may end under us); sets XVFB to its pid
# and exports DISPLAY. Fails if it has not started within 5 s.
start_private_xvfb() {
  rm -f "$2"
  Xvfb -displayfd 3 -screen 0 "$1" -nolisten tcp 3> "$2" > /dev/null 2>&1 &
  XVFB=$!
  for _ in $(seq 1 250); do [ -s "$2" ] && break; sleep 0.02; done
  [ -s "$2" ] || return 1
  export DISPLAY=":$(head -1 "$2")"
}
