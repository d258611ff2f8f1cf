/*
 * Forwards each call about a pass, its hotspots and its shown result straight to the machine
 * layer, keeping nothing here.
 */
#include "platform/notes_to_machine.h"

#include "platform/machine.h"

void BeginPass() { MachineBeginPass(); }

void ForgetHotspots() { MachineForgetHotspots(); }

void DeclareHotspot(int16_t left, int16_t top, int16_t right, int16_t bottom, char key) {
  // The key travels as an unsigned byte, so a negative char arrives as 128 to 255.
  MachineNoteHotspot(left, top, right, bottom, static_cast<uint8_t>(key));
}

void ReportPassShown(char label, uint8_t drive, bool readable, int32_t used_percent,
                     int32_t free_percent) {
  PassShown pass;
  pass.label = label;
  pass.drive = drive;
  pass.readable = readable;
  pass.used_percent = used_percent;
  pass.free_percent = free_percent;
  MachineNotePassShown(pass);
}
