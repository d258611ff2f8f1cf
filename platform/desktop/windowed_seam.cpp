// The part of machine.h that is the same on every desktop machine: the screen,
// the keys, the speaker and the clock all go to the machine's windowed screen.
#include "platform/desktop/windowed_seam.h"

#include "platform/desktop/start_trace.h"

using desktop::MachineScreen;

bool MachineEnterGraphics(const VideoMode& mode) { return MachineScreen().EnterGraphics(mode); }

void MachineWriteSpan(int16_t y, int16_t x1, int16_t x2, uint8_t colour) {
  MachineScreen().WriteSpan(y, x1, x2, colour);
}

bool MachineTakesRowBits() { return false; }
void MachineWriteRowBits(int16_t, int16_t, const uint8_t*, uint16_t, uint8_t) {}
void MachineWriteRows(int16_t top, int16_t bottom, int16_t x1, int16_t x2, uint8_t colour) {
  WriteRowsBySpans(top, bottom, x1, x2, colour);
}

void MachineLeaveGraphics() { MachineScreen().LeaveGraphics(); }

void MachineNoteDrawCall(const DrawCall& call) { MachineScreen().NoteDrawCall(call); }
void MachineNoteDosCall(const DosCall&) {}  // nothing on a desktop records them

void MachineForgetHotspots() { MachineScreen().hotspots.Forget(); }

void MachineNoteHotspot(int16_t left, int16_t top, int16_t right, int16_t bottom, uint8_t key) {
  MachineScreen().hotspots.Declare({left, top, right, bottom, key});
}

void MachineNoteKeyRead() {
  MachineScreen().ShowNow();
  desktop::TraceStart("complete");
}
KeyPress MachineWaitKey() { return MachineScreen().WaitKey(); }
bool MachineBreakPending() { return MachineScreen().BreakPending(); }

void MachineSpeakerOn(uint16_t /*frequency_hz*/, uint16_t divisor) { MachineScreen().SpeakerOn(divisor); }
void MachineSpeakerOff() { MachineScreen().SpeakerOff(); }
void MachineDelay(uint16_t ms) { MachineScreen().Delay(ms); }
