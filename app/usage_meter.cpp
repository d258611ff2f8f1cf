#include "app/usage_meter.h"

#include "app/nearest.h"
#include "platform/dos.h"
#include "platform/graphics.h"
#include "ui/layout.h"

namespace {
constexpr uint16_t Black = 0;
constexpr uint16_t Red = 4;
}  // namespace

int32_t MeterTarget(int32_t used_percent, int32_t meter_right) {
  const int64_t scaled = int64_t{used_percent} * meter_right - 1700;
  return NearestQuotient(scaled < 0, Magnitude(scaled), 1, 100);
}

void TickClick() {
  ToneOn(680);
  ToneOff();
}

void AnimateUsageMeter(int32_t used_percent, int32_t meter_right) {
  SetFillStyle(SolidFill, Red);
  if (GetMaxColor() < 15) SetFillStyle(SolidFill, Black);
  int32_t target = MeterTarget(used_percent, meter_right);
  // Small shares are lifted so that they still show a little fill.
  if (target < 30) target += 24;
  int16_t meter_x = MeterLeft;
  while (static_cast<int16_t>(meter_x - 20) < target && meter_x < meter_right) {
    Bar(MeterLeft, MeterTop, meter_x, MeterBottom);
    TickClick();
    meter_x += 2;
  }
}
