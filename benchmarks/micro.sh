#!/usr/bin/env bash
# The in-process figures of volgauge_benchmarks, each beside its anchor from
# the same run (medians of REPETITIONS), as a Markdown table for docs/benchmarks.md.
# usage: micro.sh BUILD_DIR [REPETITIONS]
set -euo pipefail
BENCH=${1:?usage: micro.sh BUILD_DIR [REPETITIONS]}/benchmarks/volgauge_benchmarks
REPS=${2:-5}
[ -x "$BENCH" ] || { echo "micro.sh: $BENCH is not built" >&2; exit 2; }
CSV=$(mktemp)
trap 'rm -f "$CSV"' EXIT
"$BENCH" --benchmark_repetitions="$REPS" --benchmark_report_aggregates_only=true \
  --benchmark_format=csv > "$CSV" 2> /dev/null

# figure | benchmark | anchor | what the anchor does
awk -F, -v pairs="
whole pass unpaced, CGA|WholePass/cga|AnchorScreenFill/cga|every pixel of the screen written once
whole pass unpaced, EGA|WholePass/ega|AnchorScreenFill/ega|every pixel of the screen written once
whole pass unpaced, EGA mono|WholePass/egamono|AnchorScreenFill/egamono|every pixel of the screen written once
whole pass unpaced, VGA|WholePass/vga|AnchorScreenFill/vga|every pixel of the screen written once
whole pass unpaced, Hercules|WholePass/herc|AnchorScreenFill/herc|every pixel of the screen written once
VGA pass with the sim's logs and timeline|RecordedPass/vga|WholePass/vga|the same pass unrecorded
speaker synthesis of 10 ms|SpeakerBuffer|AnchorSquareWave|a square wave sample by sample
filesystem call through the helper process|BM_HelperRoundTrip|AnchorRoundTrip|a forked child answering stat over a socketpair
space query of a drive, as the helper answers it|BM_SpaceQuery|AnchorStatvfs|a bare statvfs of the same directory
re-reading a changed mount table of 5,000 mounts, letters given again|BM_MountTableReRead/5000|AnchorLibmountParse/5000|libmount parsing the same table, nothing more
parsing a DOS path of 255 characters|BM_ParseDosPath/255|AnchorPathSplit/255|one pass upper-casing and splitting it
" '
  function us(t, unit) { return unit == "ns" ? t / 1000 : unit == "ms" ? t * 1000 : unit == "s" ? t * 1e6 : t }
  function show(t) { return t >= 1000 ? sprintf("%.3f ms", t / 1000) : t >= 1 ? sprintf("%.2f µs", t) : sprintf("%.0f ns", t * 1000) }
  NR > 1 {
    gsub(/"/, "", $1)
    if ($1 ~ /_median$/) { name = substr($1, 1, length($1) - 7); time[name] = us($3, $5) }
  }
  END {
    print "| figure | volgauge | anchor | anchor does | ratio |"
    print "|---|---|---|---|---|"
    n = split(pairs, line, "\n")
    for (i = 1; i <= n; i++) {
      if (split(line[i], f, "|") != 4) continue
      if (!(f[2] in time) || !(f[3] in time)) { print "micro.sh: no figure for " f[2] " or " f[3] > "/dev/stderr"; bad = 1; continue }
      printf "| %s | %s | %s | %s | %.2f |\n", f[1], show(time[f[2]]), show(time[f[3]]), f[4], time[f[2]] / time[f[3]]
    }
    exit bad
  }' "$CSV"
