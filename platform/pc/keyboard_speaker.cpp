// Keys through the BIOS, the speaker through the timer, and delays.
//
// INT 16h: AH=00h waits for a key -> AL character (0 for a key without one),
//          AH scan code; AH=01h: ZF set when no key is waiting.
//          After Ctrl-Break the BIOS puts 0000h in the buffer.
// Timer (8253/8254): 43h mode port; B6h = channel 2, low then high byte,
//          square wave; 42h channel 2 data.
// Port 61h: bit 0 gates channel 2, bit 1 drives the speaker from it.
#include "platform/machine.h"
#include "platform/pc/bios.h"
#include "platform/pc/pc_state.h"

namespace {

using namespace pc;

uint32_t passes_per_ms = 1;

// Counts passes until the word at segment:offset changes or `limit` passes
// are done. The calibration and every delay run this same loop, so a pass
// costs the same in both.
[[gnu::noinline]] uint32_t CountPasses(uint16_t segment, uint16_t offset, uint32_t limit) {
  const uint16_t first = PeekWord(segment, offset);
  uint32_t passes = 0;
  while (passes < limit && PeekWord(segment, offset) == first) ++passes;
  return passes;
}

// A word that never changes, for delays.
volatile uint16_t steady_word = 0;

bool KeyWaiting() {
  uint8_t none = 0;
  asm volatile("movb $0x01, %%ah\n\tint $0x16" : "=@ccz"(none) : : "eax", "memory", "cc");
  return none == 0;
}

}  // namespace

void pc::CalibrateDelay() {
  constexpr uint32_t NoLimit = 0xFFFFFFFFu;
  constexpr uint32_t MsPerTick = 55;
  CountPasses(BiosData, 0x6C, NoLimit);  // runs up to a tick change
  const uint32_t passes_per_tick = CountPasses(BiosData, 0x6C, NoLimit);
  passes_per_ms = passes_per_tick / MsPerTick;
  if (passes_per_ms == 0) passes_per_ms = 1;
}

void MachineDelay(uint16_t ms) {
  for (uint16_t i = 0; i < ms; ++i) CountPasses(DataSegment(), Near(&steady_word), passes_per_ms);
}

void MachineSpeakerOn(uint16_t /*frequency_hz*/, uint16_t divisor) {
  OutByte(0x43, 0xB6);
  OutByte(0x42, static_cast<uint8_t>(divisor & 0xFF));
  OutByte(0x42, static_cast<uint8_t>(divisor >> 8));
  OutByte(0x61, static_cast<uint8_t>(InByte(0x61) | 0x03));
}

void MachineSpeakerOff() { OutByte(0x61, static_cast<uint8_t>(InByte(0x61) & ~0x03)); }

void MachineNoteKeyRead() {}

KeyPress MachineWaitKey() {
  KeyPress key;
  // Waiting here rather than inside INT 16h lets a Ctrl-Break end the wait.
  while (!KeyWaiting()) {
    if (VolGaugeBreakFlag != 0) {
      key.ctrl_break = true;
      return key;
    }
  }
  Regs r;
  r.ax = 0x0000;
  Interrupt<0x16>(r);
  if (r.ax == 0 && VolGaugeBreakFlag != 0) {
    key.ctrl_break = true;
    return key;
  }
  key.character = static_cast<uint8_t>(r.ax & 0xFF);
  key.scan_code = static_cast<uint8_t>(r.ax >> 8);
  return key;
}

bool MachineBreakPending() { return VolGaugeBreakFlag != 0; }
