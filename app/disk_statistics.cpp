/*
 * Queries one drive and draws either its figures or a missing-disk message. ShowDiskStatistics
 * makes all its queries before anything is drawn, then the sign of the last size picks ShowFigures
 * or ShowMissingDisk. Both helpers clear the result panel before writing to it, and either way the
 * pass is reported and the used share returned for the meter.
 */
#include "app/disk_statistics.h"

#include "app/error_beep.h"
#include "app/format_amount.h"
#include "app/shares.h"
#include "platform/dos.h"
#include "platform/graphics.h"
#include "platform/notes_to_machine.h"
#include "ui/drive_row.h"
#include "ui/erasers.h"
#include "ui/layout.h"
#include "ui/shadow_text.h"

namespace {

void ShowFigures(int64_t size_bytes, int64_t free_bytes, int32_t used_percent,
                 int32_t free_percent, int32_t meter_right) {
  // Wrapping subtraction: only answers that contradict each other can overflow.
  const auto used_bytes =
      static_cast<int64_t>(static_cast<uint64_t>(size_bytes) - static_cast<uint64_t>(free_bytes));
  const int16_t max_x = GetMaxX();
  const int16_t max_y = GetMaxY();
  const ScreenPoint size_at = FigureAt(max_x, max_y, 0);
  const ScreenPoint used_at = FigureAt(max_x, max_y, 1);
  const ScreenPoint free_at = FigureAt(max_x, max_y, 2);
  // A figure of 16 digits or more (petabytes) would run past the panel's face.
  const int16_t face_right =
      static_cast<int16_t>(ResultPanelAt(max_x, max_y).x + ResultPanelWidth - PanelFaceInset);
  ClearResultPanel();
  ShadowTextUpTo(size_at.x, size_at.y, FormatAmount(size_bytes, Str(" Disk Size.")), Raised, face_right);
  ShadowTextUpTo(used_at.x, used_at.y, FormatAmount(used_bytes, Str(" bytes used.")), Raised, face_right);
  ShadowTextUpTo(free_at.x, free_at.y, FormatAmount(free_bytes, Str(" bytes free.")), Raised, face_right);
  // The side labels lie outside what ClearResultPanel is relied on for here: DrawPassHead has
  // already cleared them with ClearSideLabels.
  ShadowText(UsedLabelX, SideLabelTextY, FormatAmount(used_percent, Str("% used.")), Sunken);
  ShadowText(meter_right - FreeLabelLeftOfMeterRight, SideLabelTextY,
             FormatAmount(free_percent, Str("% free.")), Sunken);
}

void ShowMissingDisk(char drive_letter) {
  ClearResultPanel();
  const ScreenPoint at = MissingDiskAt(GetMaxX(), GetMaxY());
  ShadowText(at.x, at.y, MissingDiskMessage(), Raised);
  ErrorBeep();
  DrawDriveRow(drive_letter);
}

}  // namespace

ShortString MissingDiskMessage() { return Str("Unformatted... or Missing Disk."); }

int32_t ShowDiskStatistics(char drive_letter, int16_t drive_number, int32_t meter_right) {
  // Keeps the low byte only, so a negative number wraps: -1 becomes 255.
  const auto drive = static_cast<uint8_t>(drive_number & 0xFF);
  // Every figure comes from a fresh pair of queries, as DOS answered at that moment.
  const int64_t size1 = DiskSize(drive);
  const int32_t used_percent = UsedShare(size1, DiskFree(drive));
  const int64_t size2 = DiskSize(drive);
  // Each share is rounded by itself, so the two need not add up to 100: size 200 with 1 free gives
  // 100 used (from 99.5) and 1 free (from 0.5).
  const int32_t free_percent = FreeShare(size2, DiskFree(drive));
  const int64_t size_bytes = DiskSize(drive);
  const int64_t free_bytes = DiskFree(drive);
  // Only a negative size means a missing disk. A size of 0 still shows figures, with 0% used and
  // 100% free.
  if (size_bytes < 0)
    ShowMissingDisk(drive_letter);
  else
    ShowFigures(size_bytes, free_bytes, used_percent, free_percent, meter_right);
  ReportPassShown(UpperCase(drive_letter), drive, size_bytes >= 0, used_percent, free_percent);
  // The caller fills the meter with this even after a missing disk. If size and free space are
  // both -1, the share is 0.
  return used_percent;
}
