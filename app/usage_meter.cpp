#include "app/usage_meter.h"

#include "app/nearest.h"
#include "platform/dos.h"
#include "platform/graphics.h"
#include "ui/colours.h"
#include "ui/layout.h"

namespace {
// The fill starts at the track's left end and grows this much per step and click.
constexpr int16_t FillStep = 2;
// The target: nearest(used / 100 * meter_right - TargetBackOff).
constexpr int64_t TargetBackOff = 17;
// The fill runs while its right end is less than this far past the target.
constexpr int16_t FillLead = 20;
// Small targets are lifted so that a small share still shows a little fill.
constexpr int32_t LiftBelow = 30;
constexpr int32_t Lift = 24;
constexpr uint16_t ClickHz = 680;
}  // namespace

int32_t MeterTarget(int32_t used_percent, int32_t meter_right) {
  const int64_t scaled = int64_t{used_percent} * meter_right - TargetBackOff * 100;
  return NearestQuotient(scaled < 0, Magnitude(scaled), 1, 100);
}

void TickClick() {
  ToneOn(ClickHz);
  ToneOff();
}

void AnimateUsageMeter(int32_t used_percent, int32_t meter_right) {
  SetFillStyle(SolidFill, Red);
  if (GetMaxColor() < SixteenColourMax) SetFillStyle(SolidFill, Black);
  int32_t target = MeterTarget(used_percent, meter_right);
  if (target < LiftBelow) target += Lift;
  int16_t meter_x = MeterLeft;
  while (static_cast<int16_t>(meter_x - FillLead) < target && meter_x < meter_right) {
    Bar(MeterLeft, MeterTop, meter_x, MeterBottom);
    TickClick();
    meter_x += FillStep;
  }
}
