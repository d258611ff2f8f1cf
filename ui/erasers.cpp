#include "ui/erasers.h"

#include "platform/graphics.h"
#include "ui/layout.h"
#include "ui/panel.h"

void ClearResultPanel() { DrawPanel(GetMaxX() / 2 - 120, GetMaxY() / 2 - 55, 200, 80, Raised); }

void ClearSideLabels() {
  Bar(14, SideLabelTop, 150, SideLabelBottom);
  Bar(GetMaxX() - 180, SideLabelTop, GetMaxX() - 30, SideLabelBottom);
  Bar(14, 20, 24, MeterBottom);
}
