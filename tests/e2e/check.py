#!/usr/bin/env python3
"""Checks for the end-to-end tests of volgauge.

  check.py screen SHOT.png SIM.png    the window shows the simulated screen pixel for pixel,
                                      at 4:3 with nearest-pixel scaling as the machine does it
  check.py fills AUDIO.raw DRAWLOG    the clicks of each meter fill in the captured sound
                                      agree with the drawing cost of the fill's bars
                                      (under an emulator, or where the machine fell far
                                      behind, VOLGAUGE_CHECK_EMULATED=1: they come no
                                      sooner than it)
  check.py beep AUDIO.raw             the missing-disk beep: 140 Hz, a pause, 280 Hz
  check.py beeps AUDIO.raw            prints how many missing-disk beeps were heard
"""
import os
import struct
import subprocess
import sys

RATE = 44100
# The machine's drawing cost on VGA (platform/desktop/pacing.cpp): a bar's fixed
# cost, then per row the bytes of 8 pixels, those covered in part read first.
BAR_CALL_MS = 1.45
BYTE_WRITE_NS, BYTE_MERGE_NS = 60, 120
PULSE = round(RATE / 1000)  # a click sounds for 1 ms (platform/desktop/square_wave.h)
GAP = 10                    # more zero samples than this end a sound
EMULATED = os.environ.get("VOLGAUGE_CHECK_EMULATED") == "1"


def fail(message):
    print("FAIL: " + message)
    sys.exit(1)


def rgb(path):
    w, h = map(int, subprocess.check_output(["identify", "-format", "%w %h", path]).split())
    data = subprocess.check_output(["convert", path, "-depth", "8", "rgb:-"])
    return w, h, data


def nearest(at, picture_len, screen_len):
    return (2 * at + 1) * screen_len // (2 * picture_len)


def screen(shot, sim):
    ww, wh, window = rgb(shot)
    sw, sh, screen = rgb(sim)
    # The largest 4:3 picture in the window, centred.
    if ww * 3 <= wh * 4:
        pw, ph = ww, ww * 3 // 4
    else:
        pw, ph = wh * 4 // 3, wh
    px, py = (ww - pw) // 2, (wh - ph) // 2
    bad, first = 0, None
    for y in range(wh):
        for x in range(ww):
            if px <= x < px + pw and py <= y < py + ph:
                sx, sy = nearest(x - px, pw, sw), nearest(y - py, ph, sh)
                want = screen[(sy * sw + sx) * 3:(sy * sw + sx) * 3 + 3]
            else:
                want = b"\0\0\0"
            got = window[(y * ww + x) * 3:(y * ww + x) * 3 + 3]
            if got != want:
                bad += 1
                first = first or (x, y, tuple(got), tuple(want))
    if bad:
        fail(f"{shot} differs from {sim} in {bad} pixels, first at {first[:2]}: "
             f"window {first[2]}, simulated {first[3]}")
    print(f"ok: {shot} equals {sim} ({ww}x{wh} from {sw}x{sh})")


def samples(path):
    data = open(path, "rb").read()
    return struct.unpack("<%dh" % (len(data) // 2), data[: len(data) // 2 * 2])


def segments(s):
    """(start, end) of each run of sound; more than GAP zeros end a run."""
    out, start, last = [], None, 0
    for i, v in enumerate(s):
        if v != 0:
            if start is None:
                start = i
            last = i
        elif start is not None and i - last > GAP:
            out.append((start, last + 1))
            start = None
    if start is not None:
        out.append((start, last + 1))
    return out


def frequency(seg):
    flips = [i for i, (a, b) in enumerate(zip(seg, seg[1:])) if (a < 0) != (b < 0)]
    if len(flips) < 2:
        return 0
    return RATE / (2 * (flips[-1] - flips[0]) / (len(flips) - 1))


def span_ms(x1, x2):
    first, last = x1 // 8, x2 // 8
    merged = (x1 % 8 != 0) + (x2 % 8 != 7 and (last != first or x1 % 8 == 0))
    return ((last - first + 1 - merged) * BYTE_WRITE_NS + merged * BYTE_MERGE_NS) / 1e6


def bar_ms(x1, y1, x2, y2):
    return BAR_CALL_MS + (y2 - y1 + 1) * span_ms(x1, x2)


def fill_bars(drawlog):
    """The meter bars of each fill, as drawing costs in ms: red bars from the meter's left end."""
    fills, current, last_right = [], [], None
    for line in open(drawlog):
        f = line.split()
        if f[0] != "bar" or len(f) != 6:
            continue
        x1, y1, x2, y2, colour = map(int, f[1:])
        if not (x1 == 30 and y1 == 22 and y2 == 34 and colour == 4):
            continue
        if last_right is not None and x2 < last_right:
            fills.append(current)
            current = []
        current.append(bar_ms(x1, y1, x2, y2))
        last_right = x2
    if current:
        fills.append(current)
    return fills


def predicted_segments(costs_ms):
    """Click pulses at the bars' drawing times, merged as the analysis merges them."""
    t, starts = 0.0, []
    for ms in costs_ms:
        t += ms / 1e3
        starts.append(round(t * RATE))
    segs = []
    for s in starts:
        if segs and s - segs[-1][1] <= GAP:
            segs[-1][1] = s + PULSE
        else:
            segs.append([s, s + PULSE])
    return segs, (starts[-1] - starts[0]) / RATE


def fills(audio, drawlog):
    s = samples(audio)
    segs = segments(s)
    # Clicks: sounds shorter than a tone of the beep; a fill is a run of them.
    clicks = [g for g in segs if (g[1] - g[0]) < RATE * 0.030 or frequency(s[g[0]:g[1]]) > 600]
    runs, current = [], []
    for g in clicks:
        if current and g[0] - current[-1][1] > RATE * 0.1:
            runs.append(current)
            current = []
        current.append(g)
    if current:
        runs.append(current)
    expected = [f for f in fill_bars(drawlog) if len(f) > 1]
    if len(runs) != len(expected):
        fail(f"{len(runs)} runs of clicks in the sound, {len(expected)} meter fills drawn")
    durations = []
    for n, (run, bars) in enumerate(zip(runs, expected), 1):
        want, want_s = predicted_segments(bars)
        got_s = (run[-1][0] - run[0][0]) / RATE
        # Clicks that come later merge less: up to one heard for each step.
        most = len(bars) if EMULATED else len(want) + 2
        if not len(want) - 2 <= len(run) <= most:
            fail(f"fill {n}: {len(run)} separate clicks heard, {len(want)} expected")
        # An emulated machine may fall behind the drawing's time, and its clock then
        # catches up with real time: the clicks come later, never sooner.
        late_s = 1e9 if EMULATED else 0.003
        if not -0.003 <= got_s - want_s <= late_s:
            fail(f"fill {n}: the clicks span {got_s:.4f} s, the drawing {want_s:.4f} s")
        # The last clicks one by one: each step longer than the one before.
        got_gaps = [b[0] - a[0] for a, b in zip(run[-30:], run[-29:])]
        want_gaps = [b[0] - a[0] for a, b in zip(want[-30:], want[-29:])]
        late = 1e9 if EMULATED else 2
        for g, w in zip(got_gaps, want_gaps):
            if not -2 <= g - w <= late:
                fail(f"fill {n}: click gaps {got_gaps} samples, expected {want_gaps}")
        durations.append(got_s)
        print(f"ok: fill {n}: {len(bars)} steps, {len(run)} separate clicks, {got_s:.3f} s")
    print("fill seconds: " + " ".join(f"{d:.3f}" for d in durations))


def beep(audio):
    s = samples(audio)
    tones = [(a, b, frequency(s[a:b])) for a, b in segments(s) if b - a > RATE * 0.030]
    for (a1, b1, f1), (a2, b2, f2) in zip(tones, tones[1:]):
        if abs(f1 - 140) < 3 and abs(f2 - 280) < 3:
            gap_ms = (a2 - b1) * 1000 / RATE
            l1, l2 = (b1 - a1) * 1000 / RATE, (b2 - a2) * 1000 / RATE
            if abs(l1 - 40) > 2 or abs(l2 - 40) > 2 or abs(gap_ms - 20) > 2:
                fail(f"beep tones {l1:.1f} ms and {l2:.1f} ms with {gap_ms:.1f} ms between")
            print(f"ok: beep 140 Hz {l1:.1f} ms, pause {gap_ms:.1f} ms, 280 Hz {l2:.1f} ms")
            return
    fail("no 140 Hz tone followed by a 280 Hz tone in " + audio + ": " +
         ", ".join(f"{f:.0f} Hz {(b - a) * 1000 / RATE:.0f} ms" for a, b, f in tones))


def beeps(audio):
    s = samples(audio)
    tones = [frequency(s[a:b]) for a, b in segments(s) if b - a > RATE * 0.030]
    print(sum(1 for f1, f2 in zip(tones, tones[1:]) if abs(f1 - 140) < 3 and abs(f2 - 280) < 3))


if __name__ == "__main__":
    {"screen": screen, "fills": fills, "beep": beep, "beeps": beeps}[sys.argv[1]](*sys.argv[2:])
