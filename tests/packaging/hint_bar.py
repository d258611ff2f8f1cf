#!/usr/bin/env python3
"""hint_bar.py SHOT.png: says "notice" when the hint bar of a 640 x 480 VGA screen, shown at
4:3 in the window of the screenshot, holds the VOLGAUGE.DOC notice, "plain" when it is bare
grey, and what it found otherwise (a window not drawn yet, say)."""
import subprocess
import sys

# Where the notice is written on the VGA screen, to the right end of the bar's face.
LEFT, TOP, RIGHT, BOTTOM = 338, 439, 615, 452
WIDTH, HEIGHT = 640, 480


def main(shot):
    ww, wh = map(int, subprocess.check_output(["identify", "-format", "%w %h", shot]).split())
    data = subprocess.check_output(["convert", shot, "-depth", "8", "rgb:-"])
    # The largest 4:3 picture in the window, centred, as the machine fits it.
    pw, ph = (ww, ww * 3 // 4) if ww * 3 <= wh * 4 else (wh * 4 // 3, wh)
    px, py = (ww - pw) // 2, (wh - ph) // 2
    colours = set()
    for y in range(py + TOP * ph // HEIGHT + 1, py + (BOTTOM + 1) * ph // HEIGHT - 1):
        for x in range(px + LEFT * pw // WIDTH + 1, px + (RIGHT + 1) * pw // WIDTH - 1):
            colours.add(data[(y * ww + x) * 3:(y * ww + x) * 3 + 3])
    grey = bytes((0xAA, 0xAA, 0xAA))
    if colours == {grey}:
        print("plain")
    elif grey in colours and len(colours) > 1:
        print("notice")
    else:
        print("neither: colours " + " ".join(c.hex() for c in sorted(colours)))


main(sys.argv[1])
