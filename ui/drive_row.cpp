#include "ui/drive_row.h"

#include "platform/dos.h"
#include "platform/graphics.h"
#include "ui/layout.h"
#include "ui/panel.h"
#include "ui/shadow_text.h"

uint8_t FloppyCount() {
  const uint16_t equipment = EquipmentWord();
  // Bit 0 clear flags no drives, which counts as two: B: is then tried as usual.
  if ((equipment & 1) == 0) return 2;
  return static_cast<uint8_t>(((equipment >> 6) & 3) + 1);
}

void DrawDriveButton(int16_t x, int16_t y, const ShortString& label, PanelStyle style) {
  if (ChangeDirectory(label) != 0) return;
  DrawPanel(x - 7, y - 5, DriveButtonSize, DriveButtonSize, style);
  ShadowText(x, y, label, style);
}

namespace {
ShortString DriveLabel(char letter) {
  ShortString label;
  Append(label, letter);
  Append(label, ':');
  return label;
}
}  // namespace

void DrawDriveRow(char letter) {
  const int16_t highlighted = static_cast<uint8_t>(UpperCase(letter)) - 64;
  int16_t x = DriveRowLeft;
  const int16_t y = GetMaxY() - DriveRowAboveBottom;
  char current = 'A';
  int16_t place = 1;
  for (;;) {
    DrawDriveButton(x, y, DriveLabel(current), Raised);
    if (place == highlighted) DrawDriveButton(x, y, DriveLabel(current), Sunken);
    x += DriveButtonPitch;
    ++place;
    // With one diskette drive, B: is its second name: it is passed over.
    if (current == 'A' && FloppyCount() == 1) {
      current = 'B';
      x += DriveButtonPitch;
      ++place;
    }
    if (current >= 'Z') break;
    ++current;
  }
}
