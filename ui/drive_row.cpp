/*
 * Draws the row of drive buttons along the bottom of the screen, finding out which drives exist by
 * making each one current in turn. A button's place fixes its label position, and the square is
 * worked out from the label, so drawing and hotspot share the same corners.
 */
#include "ui/drive_row.h"

#include "platform/dos.h"
#include "platform/graphics.h"
#include "platform/notes_to_machine.h"
#include "ui/layout.h"
#include "ui/panel.h"
#include "ui/shadow_text.h"

ButtonSquare ButtonSquareAt(int16_t x, int16_t y) {
  const auto left = static_cast<int16_t>(x - DriveLabelInsetX);
  const auto top = static_cast<int16_t>(y - DriveLabelInsetY);
  return {left, top, static_cast<int16_t>(left + DriveButtonSize),
          static_cast<int16_t>(top + DriveButtonSize)};
}

namespace {
int16_t DriveLabelX(int16_t place) { return DriveRowLeft + DriveButtonPitch * (place - 1); }
int16_t DriveLabelY(int16_t max_y) { return max_y - DriveRowAboveBottom; }
}  // namespace

ButtonSquare DriveButtonSquare(int16_t place, int16_t max_y) {
  return ButtonSquareAt(DriveLabelX(place), DriveLabelY(max_y));
}

void DrawDriveButton(int16_t x, int16_t y, const ShortString& label, PanelStyle style) {
  // A refused drive gets neither button nor hotspot, but its place in the row stays empty.
  if (ChangeDirectory(label) != 0) return;
  const ButtonSquare square = ButtonSquareAt(x, y);
  DrawPanel(square.left, square.top, DriveButtonSize, DriveButtonSize, style);
  ShadowText(x, y, label, style);
  DeclareHotspot(square.left, square.top, square.right, square.bottom, label[0]);
}

namespace {
ShortString DriveLabel(char letter) {
  ShortString label;
  Append(label, letter);
  Append(label, ':');
  return label;
}
}  // namespace

// The cast keeps codes above 127 from turning negative where char is signed.
int16_t DriveNumberOf(char letter) { return static_cast<uint8_t>(UpperCase(letter)) - 64; }

void DrawDriveRow(char letter) {
  const int16_t highlighted = DriveNumberOf(letter);
  const int16_t y = DriveLabelY(GetMaxY());
  char current = 'A';
  int16_t place = 1;
  for (;;) {
    const int16_t x = DriveLabelX(place);
    DrawDriveButton(x, y, DriveLabel(current), Raised);
    // Painted over the raised button; a number outside the row, such as 0, sinks none.
    if (place == highlighted) DrawDriveButton(x, y, DriveLabel(current), Sunken);
    ++place;
    // With one diskette drive, B: is its second name: it is passed over.
    if (current == 'A' && FloppyCount() == 1) {
      // Letter and place skip together, so C: still lands on place 3 and matches its drive number.
      current = 'B';
      ++place;
    }
    // Tested before the increment, so Z: is drawn too.
    if (current >= 'Z') break;
    ++current;
  }
}
