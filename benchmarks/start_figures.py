#!/usr/bin/env python3
"""The whole-process benchmarks' helpers (benchmarks/process_tools.sh).

  start_figures.py trace WORK   where the start's time goes: each traced step
                                (platform/desktop/start_trace.h) as the median
                                over the runs of ms after the benchmark started
                                the process, volgauge beside the bare window,
                                then what frame_probe saw (the window mapped,
                                the first complete frame)
  start_figures.py clock WORK   how long before the gate opened volgauge's clock
                                began, ms (the median of its traced runs; 0
                                when it began after): the CPU time the process
                                took before it was let go, which it counts as
                                part of its start
  start_figures.py quiet PID    whether the machine is quiet: the load average
                                and every process that is neither PID nor its
                                descendant and took more than 5 per cent of a
                                CPU over a second
"""
import glob
import os
import statistics
import sys
import time

STEPS = ["clock", "loaded", "main", "program", "video", "display", "window", "mapped", "first-present",
         "complete", "seen mapped (probe)", "seen complete (probe)"]


def traced_runs(work, name):
    runs = []
    for path in sorted(glob.glob(f"{work}/trace-{name}-*"), key=lambda p: int(p.rsplit("-", 1)[1])):
        t0, at = None, {}
        for line in open(path, errors="replace"):
            words = line.split()
            if len(words) != 3 or words[0] != "start-trace":
                continue
            if words[1] == "started":
                t0 = int(words[2])
            elif t0 is not None:
                at[words[1]] = (int(words[2]) - t0) / 1e6
        runs.append(at)
    # frame_probe --mapped: "FIRST-COMPLETE-FRAME [MAPPED]" a run, in the same order.
    seen = [line.split() for line in open(f"{work}/frames-{name}")]
    for run, words in zip(runs, seen):
        if words and words[0] != "timeout":
            run["seen complete (probe)"] = float(words[0])
        if len(words) == 2:
            run["seen mapped (probe)"] = float(words[1])
    return [run for run in runs if run]


def trace(work):
    volgauge, anchor = traced_runs(work, "volgauge"), traced_runs(work, "anchor")

    def median(runs, step):
        got = [run[step] for run in runs if step in run]
        return f"{statistics.median(got):.1f}" if got else "-"

    print(f"Where the start goes, ms after the process was started (medians of {len(volgauge)} and "
          f"{len(anchor)} traced runs):")
    print(f"  {'step':<26} {'volgauge':>10} {'bare window':>12}")
    for step in STEPS:
        print(f"  {step:<26} {median(volgauge, step):>10} {median(anchor, step):>12}")


def ours(pid, me):
    while pid > 1:
        if pid == me:
            return True
        try:
            pid = int(open(f"/proc/{pid}/stat").read().rsplit(")", 1)[1].split()[1])
        except (OSError, ValueError, IndexError):
            return False
    return False


def cpu_ticks():
    ticks = {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            text = open(f"/proc/{entry}/stat").read()
            fields = text.rsplit(")", 1)[1].split()
            ticks[int(entry)] = (int(fields[11]) + int(fields[12]), text[text.index("(") + 1:text.rindex(")")])
        except (OSError, ValueError, IndexError):
            pass
    return ticks


def quiet(me):
    hz = os.sysconf("SC_CLK_TCK")
    before = cpu_ticks()
    time.sleep(1)
    after = cpu_ticks()
    busy = []
    for pid, (ticks, name) in after.items():
        if pid in before and not ours(pid, me):
            share = (ticks - before[pid][0]) * 100 / hz
            if share > 5:
                busy.append(f"{name} {share:.0f}%")
    load = open("/proc/loadavg").read().split()[:3]
    calm = float(load[0]) < 1.0 and not busy
    print(f"load average {' '.join(load)}: {'quiet' if calm else 'NOT QUIET'}"
          + (f"; busy beside the benchmark: {', '.join(sorted(busy))}" if busy else ""))


if __name__ == "__main__":
    if len(sys.argv) == 3 and sys.argv[1] == "trace":
        trace(sys.argv[2])
    elif len(sys.argv) == 3 and sys.argv[1] == "clock":
        began = [run["clock"] for run in traced_runs(sys.argv[2], "volgauge") if "clock" in run]
        print(f"{max(0.0, -statistics.median(began)):.1f}" if began else "0.0")
    elif len(sys.argv) == 3 and sys.argv[1] == "quiet":
        quiet(int(sys.argv[2]))
    else:
        sys.exit(__doc__)
