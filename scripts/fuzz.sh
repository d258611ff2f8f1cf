#!/usr/bin/env bash
# One fuzz target of tests/fuzz for long, by hand: scripts/fuzz.sh NAME SECONDS JOBS
# (NAME: sim_program, driver_images, web_drives, dos_path, mount_table,
# file_wire, dos_view, desktop_settings). Builds the fuzz preset in build-fuzz
# (clang and libclang-rt-14-dev), fuzzes from the committed corpus with JOBS
# processes for SECONDS, and merges what reached new code back into
# tests/fuzz/corpus/NAME. The log, the new inputs and any crash stay in
# build-fuzz/fuzz-runs/NAME; the last line says executions and coverage.
set -euo pipefail
if [ $# -ne 3 ]; then
  echo "usage: scripts/fuzz.sh NAME SECONDS JOBS" >&2
  exit 2
fi
name=$1 seconds=$2 jobs=$3
source_dir="$(realpath "$(dirname "$0")/..")"
corpus="$source_dir/tests/fuzz/corpus/$name"
if [ ! -d "$corpus" ]; then
  echo "fuzz.sh: no fuzz target '$name' (tests/fuzz/corpus has: $(ls "$source_dir/tests/fuzz/corpus" | tr '\n' ' '))" >&2
  exit 2
fi
case "$seconds$jobs" in *[!0-9]*)
  echo "fuzz.sh: SECONDS and JOBS are whole numbers" >&2
  exit 2 ;;
esac
# Several targets may be started side by side: one build at a time.
mkdir -p "$source_dir/build-fuzz"
flock "$source_dir/build-fuzz" "$source_dir/scripts/build.sh" "$source_dir/build-fuzz" > /dev/null
target="$source_dir/build-fuzz/tests/fuzz/fuzz_$name"
run="$source_dir/build-fuzz/fuzz-runs/$name"
rm -rf "$run"
mkdir -p "$run/new"
cd "$run"
export TMPDIR="$run"
options=(-max_total_time="$seconds" -max_len=4096 -timeout=10 -rss_limit_mb=2048
         -print_final_stats=1 -artifact_prefix="$run/")
if [ "$jobs" -gt 1 ]; then
  options+=(-fork="$jobs")
fi
status=0
started=$SECONDS
"$target" "${options[@]}" "$run/new" "$corpus" > "$run/log" 2>&1 || status=$?
elapsed=$((SECONDS - started))
# The corpus kept small: the fewest inputs that reach every edge the
# committed ones and the new ones reach (edges only, not how often each is
# taken), named by their contents, beside the named seeds, which stay.
mkdir -p "$run/merged"
"$target" -merge=1 -use_counters=0 -max_len=4096 -timeout=10 "$run/merged" "$corpus" "$run/new" > "$run/merge.log" 2>&1 || true
before=$(find "$corpus" -type f -regextype posix-extended -regex '.*/[0-9a-f]{40}' | wc -l)
find "$corpus" -type f -regextype posix-extended -regex '.*/[0-9a-f]{40}' -delete
named=$(find "$corpus" -type f -exec sha1sum {} + | cut -d' ' -f1)
# An input that holds a piece of this machine's folders (a target compares
# with its scratch tree's path, and libFuzzer copies what it compares with) is
# not committed.
here=()
for part in $(tr '/' ' ' <<< "$run"); do here+=(-e "/$part"); done
for input in "$run/merged"/*; do
  [ -e "$input" ] || continue
  grep -qx "$(basename "$input")" <<< "$named" && continue
  grep -qaF "${here[@]}" "$input" || cp "$input" "$corpus/"
done
after=$(find "$corpus" -type f -regextype posix-extended -regex '.*/[0-9a-f]{40}' | wc -l)
last=$(grep -E '^#[0-9]+.*cov: ' "$run/log" | tail -1 || true)
executions=$(sed -E 's/^#([0-9]+).*/\1/' <<< "$last")
coverage=$(sed -E 's/.*cov: ([0-9]+).*/\1/' <<< "$last")
features=$(sed -E 's/.*ft: ([0-9]+).*/\1/' <<< "$last")
if [ "$status" -ne 0 ]; then
  echo "fuzz.sh: $name stopped with status $status; see $run/log and the crash-* or timeout-* file beside it" >&2
fi
echo "$name: $executions executions in $elapsed s on $jobs jobs, coverage $coverage edges ($features features); tests/fuzz/corpus/$name: $after found inputs (were $before) beside the named seeds"
exit "$status"
