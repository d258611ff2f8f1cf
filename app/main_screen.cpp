/*
 * Draws everything around the figures and reads the letters that choose a drive. DrawFixedLayout
 * paints the lasting frame, and DrawPassHead resets the changing areas before each pass. Positions
 * come from GetMaxX and GetMaxY, so graphics mode must be active before the drawing starts.
 */
#include "app/main_screen.h"

#include "platform/dos.h"
#include "platform/graphics.h"
#include "platform/notes_to_machine.h"
#include "ui/drive_row.h"
#include "ui/colours.h"
#include "ui/erasers.h"
#include "ui/layout.h"
#include "ui/panel.h"
#include "ui/shadow_text.h"

char StartDriveLetter() {
  if (CommandLineParameterCount() == 0) return 'C';
  const char letter = CommandLineParameter(1)[0];
  // With one diskette drive, B falls back to C here, while ReadDriveKey ignores the key and waits
  // for another.
  if ((letter == 'B' || letter == 'b') && FloppyCount() == 1) return 'C';
  return letter;
}

void DrawFixedLayout(int32_t meter_right) {
  const int16_t max_x = GetMaxX();
  const int16_t max_y = GetMaxY();
  // Painted from the outside in: each later panel lies on top of this one, which would cover them
  // if drawn last.
  DrawPanel(0, 0, max_x, max_y, Raised);
  DrawPanel(InnerWellInset, InnerWellInset, max_x - 2 * InnerWellInset, max_y - 2 * InnerWellInset,
            Sunken);
  // The meter frame's face is the track.
  DrawPanel(MeterLeft - PanelFaceInset, MeterTop - PanelFaceInset,
            meter_right - MeterLeft + 2 * PanelFaceInset, MeterBottom - MeterTop + 2 * PanelFaceInset,
            Sunken);
  DrawPanel(HintBarLeft, max_y - HintBarAboveMaxY, max_x - 2 * HintBarLeft, HintBarHeight, Raised);
  ShadowText(HintTextX, max_y - HintTextAboveMaxY, Str("Select Drive?...  Or Press Escape to Quit."),
             Raised);
}

// Call after DrawFixedLayout, whose hint bar would otherwise paint over the notice.
void ShowNoticeIfNoDocumentation() {
  const ShortString found = SearchFile(Str("VOLGAUGE.DOC"), EnvironmentValue(Str("PATH")));
  if (found.length == 0)
    ShadowText(GetMaxX() - NoticeLeftOfMaxX, GetMaxY() - HintTextAboveMaxY,
               Str("VOLGAUGE.DOC not found on PATH."), Raised);
}

void DrawPassHead(char drive_letter, int32_t meter_right) {
  BeginPass();
  ForgetHotspots();
  DrawDriveRow(drive_letter);
  // The fill style persists between calls, and AnimateUsageMeter leaves it red or black, so green
  // is set again to wipe the last fill from the track.
  SetFillStyle(SolidFill, Green);
  Bar(MeterLeft, MeterTop, meter_right, MeterBottom);
  SetFillStyle(SolidFill, LightGrey);
  ClearResultPanel();
  ClearSideLabels();
  ShortString label;
  Append(label, UpperCase(drive_letter));
  Append(label, ':');
  ShadowText(DriveLabelAt.x, DriveLabelAt.y, label, Sunken);
  const ScreenPoint working = WorkingAt(GetMaxX(), GetMaxY());
  ShadowText(working.x, working.y, Str("Working..........."), Raised);
}

// Esc is returned like any other key; RunDiskMeter recognises it by its drive number.
char ReadDriveKey() {
  char letter = static_cast<char>(ReadKey());
  while (DriveNumberOf(letter) == 2 && FloppyCount() == 1) letter = static_cast<char>(ReadKey());
  return letter;
}
