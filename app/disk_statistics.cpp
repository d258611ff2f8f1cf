#include "app/disk_statistics.h"

#include "app/error_beep.h"
#include "app/format_amount.h"
#include "app/shares.h"
#include "platform/dos.h"
#include "platform/graphics.h"
#include "platform/notes.h"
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
  const int16_t x = GetMaxX() / 2 - 80;
  const int16_t y = GetMaxY() / 2;
  ClearResultPanel();
  ShadowText(x, y - 40, FormatAmount(size_bytes, Str(" Disk Size.")), Raised);
  ShadowText(x, y - 20, FormatAmount(used_bytes, Str(" bytes used.")), Raised);
  ShadowText(x, y, FormatAmount(free_bytes, Str(" bytes free.")), Raised);
  ShadowText(0, SideLabelTextY, FormatAmount(used_percent, Str("% used.")), Sunken);
  ShadowText(meter_right - 140, SideLabelTextY, FormatAmount(free_percent, Str("% free.")), Sunken);
}

void ShowMissingDisk(char drive_letter) {
  ClearResultPanel();
  ShadowText(GetMaxX() / 2 - 110, GetMaxY() / 2 - 30, Str("Unformatted... or Missing Disk."),
             Raised);
  ErrorBeep();
  DrawDriveRow(drive_letter);
}

}  // namespace

int32_t ShowDiskStatistics(char drive_letter, int16_t drive_number, int32_t meter_right) {
  const auto drive = static_cast<uint8_t>(drive_number & 0xFF);
  // Every figure comes from a fresh pair of queries, as DOS answered at that moment.
  const int64_t size1 = DiskSize(drive);
  const int32_t used_percent = UsedShare(size1, DiskFree(drive));
  const int64_t size2 = DiskSize(drive);
  const int32_t free_percent = FreeShare(size2, DiskFree(drive));
  const int64_t size_bytes = DiskSize(drive);
  const int64_t free_bytes = DiskFree(drive);
  if (size_bytes < 0)
    ShowMissingDisk(drive_letter);
  else
    ShowFigures(size_bytes, free_bytes, used_percent, free_percent, meter_right);
  ReportPassShown(UpperCase(drive_letter), drive, size_bytes >= 0, used_percent, free_percent);
  return used_percent;
}
