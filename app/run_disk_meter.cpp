/*
 * Runs one pass after another: head, figures, meter, then a wait for the next letter. Graphics
 * mode must be active on entry, because the meter's right end is taken from GetMaxX.
 */
#include "app/run_disk_meter.h"

#include "app/disk_statistics.h"
#include "app/main_screen.h"
#include "app/usage_meter.h"
#include "platform/dos.h"
#include "platform/graphics.h"
#include "ui/drive_row.h"
#include "ui/layout.h"

void RunDiskMeter() {
  const ShortString start_directory = CurrentDirectory();
  char drive_letter = StartDriveLetter();
  const int32_t meter_right = GetMaxX() - MeterRightMargin;
  DrawFixedLayout(meter_right);
  ShowNoticeIfNoDocumentation();
  int16_t drive_number = DriveNumberOf(drive_letter);
  // Tested before each pass, so Esc (27 - 64 = -37) ends the loop without drawing again.
  while (drive_number != EscDriveNumber) {
    DrawPassHead(drive_letter, meter_right);
    const int32_t used_percent = ShowDiskStatistics(drive_letter, drive_number, meter_right);
    AnimateUsageMeter(used_percent, meter_right);
    drive_letter = ReadDriveKey();
    drive_number = DriveNumberOf(drive_letter);
  }
  ChangeDirectory(start_directory);
}
