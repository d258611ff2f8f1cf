/*
 * Runs the program's stages in order; StartGraphics precedes RunDiskMeter, whose layout needs the
 * screen size.
 */
#include "app/program_entry.h"

#include "app/run_disk_meter.h"
#include "app/start_graphics.h"
#include "platform/dos.h"
#include "platform/graphics.h"

void VolGaugeMain() {
  StartPlatform();
  ResetGraphicsState();
  StartGraphics();
  RunDiskMeter();
  CloseGraph();
  EndProgram(0);
}
