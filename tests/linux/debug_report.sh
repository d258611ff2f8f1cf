#!/usr/bin/env bash
# A video start that fails: the console line and exit code are the same with
# and without VOLGAUGE_DEBUG; with VOLGAUGE_DEBUG=1 a line before it says why,
# in SDL's own words. Usage: debug_report.sh VOLGAUGE OUT-DIR
set -euo pipefail
volgauge=$1
out=$2
mkdir -p "$out"
console='Graphics Error:  Graphics hardware not detected'

run() {  # run NAME [ENV=VALUE]...: stderr to NAME.err, status to NAME.status
  local name=$1
  shift
  status=0
  env -u VOLGAUGE_DEBUG "$@" SDL_VIDEODRIVER=no-such-driver timeout 20 "$volgauge" \
    >"$out/$name.out" 2>"$out/$name.err" || status=$?
  echo "$status" >"$out/$name.status"
}
fail() { echo "FAIL: $*"; exit 1; }

run plain
run zero VOLGAUGE_DEBUG=0
run debug VOLGAUGE_DEBUG=1
for name in plain zero debug; do
  [ "$(cat "$out/$name.status")" = 1 ] || fail "$name: exit status $(cat "$out/$name.status"), not 1"
  [ -s "$out/$name.out" ] && fail "$name: wrote to standard output"
done
for name in plain zero; do
  [ "$(cat "$out/$name.err")" = "$console" ] || fail "$name: standard error is not just the console line: $(cat "$out/$name.err")"
done
# Two lines: the reason (SDL's text after the driver's name), then the console line.
reason=$(sed -n 1p "$out/debug.err")
[ "$(wc -l <"$out/debug.err")" = 2 ] || fail "debug: standard error: $(cat "$out/debug.err")"
case $reason in
  "volgauge: video start failed: SDL_VIDEODRIVER=no-such-driver: "?*) ;;
  *) fail "debug: no reason from SDL: $reason" ;;
esac
[ "$(sed -n 2p "$out/debug.err")" = "$console" ] || fail "debug: the console line changed: $(cat "$out/debug.err")"
echo "ok: the reason only with VOLGAUGE_DEBUG=1, the console line and exit status unchanged"
