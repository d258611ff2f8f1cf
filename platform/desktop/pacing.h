#pragma once
// What drawing costs on the emulated adapter, so that a desktop shows the
// picture built up at that adapter's pace. A drawing call costs a fixed time
// (the graphics layer and the driver setting it up) and every span costs the
// bytes of video memory it writes in the mode's own layout:
//
//   layout                         pixels per byte   how a byte is written
//   EGA, VGA (planar, 4 planes)    8                 all planes at once; a byte the
//                                                    span covers only in part is read
//                                                    into the latches first
//   CGA, MCGA, Hercules, AT&T,     8                 one bit a pixel; a byte covered
//   3270 PC (2 colours)                              in part is read, merged, written
//
// So a wide bar costs little per pixel and a vertical line one merged byte per
// row. What paces the meter is a bar's set-up: the 290 bars of a full fill on
// the 640-wide screen take about 0.43 s, each step more than a click's 1 ms
// pulse, while the start screen (12 bars, 160 lines, 22 texts) costs about 28 ms
// and a key's pass up to its figures about 16 ms with two drive buttons (each
// more button, a bar, its lines and its letter, about 1.9 ms).
#include "platform/machine.h"

namespace desktop {

struct AdapterTiming {
  int pixels_per_byte = 8;
  double bar_call_ms = 0;   // a Bar's set-up: clipping, fill style, the adapter's registers
  double line_call_ms = 0;
  double text_call_ms = 0;  // the text's set-up; its strokes are spans like any other
  double byte_write_ns = 0;  // a byte the span covers whole
  double byte_merge_ns = 0;  // a byte covered in part: read, then written
};

AdapterTiming TimingOf(VideoLayout layout);

// The fixed cost of one drawing call, ms.
double CallCostMs(VideoLayout layout, DrawKind kind);
// The cost of writing pixels x1..x2 (x1 <= x2) of one row, ms.
double SpanCostMs(VideoLayout layout, int x1, int x2);

}  // namespace desktop
