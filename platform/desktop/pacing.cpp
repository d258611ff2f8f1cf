#include "platform/desktop/pacing.h"

namespace desktop {

// Every mode we emulate keeps 8 pixels in a byte and costs alike; a 4-colour
// CGA mode (4 pixels a byte) would be the first to differ.
AdapterTiming TimingOf(VideoLayout /*layout*/) {
  AdapterTiming timing;
  timing.pixels_per_byte = 8;
  timing.bar_call_ms = 1.45;
  timing.line_call_ms = 0.015;
  timing.text_call_ms = 0.040;
  timing.byte_write_ns = 60;
  timing.byte_merge_ns = 120;
  return timing;
}

double CallCostMs(VideoLayout layout, DrawKind kind) {
  const AdapterTiming timing = TimingOf(layout);
  switch (kind) {
    case DrawKind::Bar:
      return timing.bar_call_ms;
    case DrawKind::Line:
      return timing.line_call_ms;
    case DrawKind::Text:
      return timing.text_call_ms;
  }
  return 0;
}

double SpanCostMs(VideoLayout layout, int x1, int x2) {
  const AdapterTiming timing = TimingOf(layout);
  const int per_byte = timing.pixels_per_byte;
  const int first = x1 / per_byte, last = x2 / per_byte;
  int merged = 0;
  if (x1 % per_byte != 0) ++merged;
  // A span inside one byte must count it once: for 2..5 the left edge has already merged byte 0,
  // so the right edge adds nothing.
  if (x2 % per_byte != per_byte - 1 && (last != first || merged == 0)) ++merged;
  const int whole = last - first + 1 - merged;
  // Pixels 3..20 touch bytes 0 to 2, two merged and one whole: 60 + 240 = 300 ns, or 0.0003 ms.
  return (whole * timing.byte_write_ns + merged * timing.byte_merge_ns) / 1e6;
}

}  // namespace desktop
