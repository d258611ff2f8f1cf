/*
 * Erases by painting over. ClearSideLabels sets no fill itself, so after ClearResultPanel its bars
 * come out in the panel's solid light grey.
 */
#include "ui/erasers.h"

#include "platform/graphics.h"
#include "ui/layout.h"
#include "ui/panel.h"

void ClearResultPanel() {
  const ScreenPoint at = ResultPanelAt(GetMaxX(), GetMaxY());
  DrawPanel(at.x, at.y, ResultPanelWidth, ResultPanelHeight, Raised);
}

void ClearSideLabels() {
  const int16_t max_x = GetMaxX();
  Bar(UsedLabelEraseLeft, SideLabelTop, UsedLabelEraseRight, SideLabelBottom);
  // With max_x 639 this bar spans 459 to 609.
  Bar(max_x - FreeLabelEraseLeftOfMaxX, SideLabelTop, max_x - MeterRightMargin, SideLabelBottom);
  Bar(DriveLabelBox.left, DriveLabelBox.top, DriveLabelBox.right, DriveLabelBox.bottom);
}
