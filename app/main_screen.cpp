#include "app/main_screen.h"

#include "platform/dos.h"
#include "platform/graphics.h"
#include "platform/notes.h"
#include "ui/drive_row.h"
#include "ui/erasers.h"
#include "ui/layout.h"
#include "ui/panel.h"
#include "ui/shadow_text.h"

namespace {
constexpr uint16_t Green = 2;
constexpr uint16_t LightGrey = 7;
}  // namespace

char StartDriveLetter() {
  if (CommandLineParameterCount() == 0) return 'C';
  const char letter = CommandLineParameter(1)[0];
  if ((letter == 'B' || letter == 'b') && FloppyCount() == 1) return 'C';
  return letter;
}

int16_t DriveNumberOf(char letter) { return static_cast<uint8_t>(UpperCase(letter)) - 64; }

void DrawFixedLayout(int32_t meter_right) {
  const int16_t max_x = GetMaxX();
  const int16_t max_y = GetMaxY();
  DrawPanel(0, 0, max_x, max_y, Raised);
  DrawPanel(8, 8, max_x - 16, max_y - 16, Sunken);
  DrawPanel(MeterLeft - 4, MeterTop - 4, meter_right - 22, 20, Sunken);
  DrawPanel(20, max_y - 43, max_x - 40, 20, Raised);
  ShadowText(45, max_y - 39, Str("Select Drive?...  Or Press Escape to Quit."), Raised);
}

void CheckDocumentation() {
  const ShortString found = SearchFile(Str("VOLGAUGE.DOC"), EnvironmentValue(Str("PATH")));
  if (found.length == 0)
    ShadowText(GetMaxX() - 300, GetMaxY() - 39, Str("VOLGAUGE.DOC not found on PATH."), Raised);
}

void DrawPassHead(char drive_letter, int32_t meter_right) {
  ForgetHotspots();
  DrawDriveRow(drive_letter);
  SetFillStyle(SolidFill, Green);
  Bar(MeterLeft, MeterTop, meter_right, MeterBottom);
  SetFillStyle(SolidFill, LightGrey);
  ClearResultPanel();
  ClearSideLabels();
  ShortString label;
  Append(label, UpperCase(drive_letter));
  Append(label, ':');
  ShadowText(15, MeterTop, label, Sunken);
  ShadowText(GetMaxX() / 2 - 90, GetMaxY() / 2 - 30, Str("Working..........."), Raised);
}

char ReadDriveKey() {
  char letter = static_cast<char>(ReadKey());
  while (DriveNumberOf(letter) == 2 && FloppyCount() == 1) letter = static_cast<char>(ReadKey());
  return letter;
}
