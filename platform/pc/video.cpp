// The display adapters of a real PC: detection, entering and leaving each
// graphics mode, and writing a row of pixels in each mode's memory layout.
//
// INT 10h AX=1A00h (VGA/MCGA BIOS): AL=1Ah when supported; BL = active display:
//   01 MDA  02 CGA  04 EGA colour  05 EGA mono  07 VGA mono  08 VGA colour
//   0A MCGA digital colour  0B MCGA analog mono  0C MCGA analog colour
// INT 10h AH=12h BL=10h (EGA BIOS): BL stays 10h without an EGA; else
//   BH 0 colour / 1 mono, BL memory 0..3 = 64..256 KB, CL low nibble = switches
// Equipment word (0040:0010) bits 4-5: 01/10 colour 40/80 columns, 11 monochrome.
// Monochrome status port 3BAh bit 7: vertical retrace on a Hercules card
//   (steady on a plain MDA).
//
// Memory layouts (one bit per pixel, most significant bit leftmost):
//   CGA mode 6      B800, 80 bytes a row, odd rows at +2000h
//   MCGA mode 11h   A000, 80 bytes a row
//   EGA/VGA 0Eh, 0Fh, 10h, 12h   A000, 80 bytes a row, four planes written
//                   through the graphics controller (3CEh): 0 set/reset,
//                   1 enable set/reset, 8 bit mask; a read loads the latches
//   Hercules        B000, 90 bytes a row, row y at 2000h * (y mod 4)
//
// Hercules ports: 3B4h/3B5h CRT controller, 3B8h mode control (bit 1 graphics,
// bit 3 video on, bit 5 blink), 3BFh configuration (bit 0 allows graphics).
#include "platform/machine.h"
#include "platform/pc/bios.h"
#include "platform/pc/pc_state.h"

namespace {

using namespace pc;

constexpr uint16_t CgaMemory = 0xB800;
constexpr uint16_t PlanarMemory = 0xA000;
constexpr uint16_t HercMemory = 0xB000;
constexpr uint16_t GraphicsController = 0x3CE;

// CRT controller registers 0-11 of the Hercules card's two modes.
constexpr uint8_t HercGraphicsCrtc[12] = {0x35, 0x2D, 0x2E, 0x07, 0x5B, 0x02,
                                          0x57, 0x57, 0x02, 0x03, 0x00, 0x00};
constexpr uint8_t HercTextCrtc[12] = {0x61, 0x50, 0x52, 0x0F, 0x19, 0x06,
                                      0x19, 0x19, 0x02, 0x0D, 0x0B, 0x0C};

// Where the active mode's rows lie: row y in bank y mod `banks` (banks 2000h
// apart), `stride` bytes a row in each. EGA/VGA (`planar`) keep set/reset on
// for every plane while in graphics, and what the graphics controller holds
// is remembered, so that a span writes a register only when it changes.
struct VideoState {
  bool active = false;
  VideoLayout layout = VideoLayout::Vga640x480;
  uint8_t mode_before = 3;
  uint16_t segment = 0xA000;
  uint8_t bank_shift = 0;  // banks = 1 << bank_shift
  uint8_t stride = 80;
  bool planar = false;
  uint8_t set_reset = 0, bit_mask = 0xFF;
};
VideoState video;

uint8_t CurrentBiosMode() {
  Regs r;
  r.ax = 0x0F00;
  Interrupt<0x10>(r);
  return static_cast<uint8_t>(r.ax & 0x7F);
}

void SetBiosMode(uint8_t mode) {
  Regs r;
  r.ax = mode;
  Interrupt<0x10>(r);
}

// Bit 7 of 3BAh changes within two clock ticks (a frame is 20 ms) on a Hercules.
bool HerculesRetraceSeen() {
  const uint8_t first = InByte(0x3BA) & 0x80;
  const uint16_t start = TickLow();
  while (static_cast<uint16_t>(TickLow() - start) < 3)
    if ((InByte(0x3BA) & 0x80) != first) return true;
  return false;
}

// A colour card's CRT controller at 3D4h keeps what is written to its cursor
// register (0Fh); nothing answers there without one.
bool ColourCrtcPresent() {
  OutByte(0x3D4, 0x0F);
  const uint8_t saved = InByte(0x3D5);
  OutByte(0x3D5, 0x5A);
  const bool kept = InByte(0x3D5) == 0x5A;
  OutByte(0x3D5, saved);
  return kept;
}

DisplayHardware EgaHardware(uint16_t bx, uint16_t cx) {
  DisplayHardware hw;
  hw.kind = DisplayKind::Ega;
  hw.ega_mono = (bx >> 8) != 0;
  hw.ega_memory_kb = static_cast<uint16_t>(64 * ((bx & 0x03) + 1));
  hw.ega_switches = static_cast<uint8_t>(cx & 0x0F);
  return hw;
}

void GraphicsControllerSet(uint8_t index, uint8_t value) {
  OutWord(GraphicsController, static_cast<uint16_t>(value << 8 | index));
}

// Where a row's pixels x1..x2 fall, the same for every row of a call: a
// partial byte at each end (mask 0 where that end falls on a byte's edge) and
// the whole bytes between.
struct SpanBytes {
  uint16_t left_at = 0, whole_at = 0, right_at = 0;  // byte offsets within a row
  uint16_t whole = 0;
  uint8_t left_mask = 0, right_mask = 0;
};

SpanBytes BytesOf(int16_t x1, int16_t x2) {
  SpanBytes b;
  const auto first = static_cast<uint16_t>(x1 >> 3), last = static_cast<uint16_t>(x2 >> 3);
  const auto left = static_cast<uint8_t>(0xFF >> (x1 & 7));
  const auto right = static_cast<uint8_t>(0xFF << (7 - (x2 & 7)));
  b.left_at = first, b.right_at = last;
  if (first == last) {
    const auto both = static_cast<uint8_t>(left & right);
    if (both == 0xFF)
      b.whole_at = first, b.whole = 1;
    else
      b.left_mask = both;
    return b;
  }
  b.whole_at = static_cast<uint16_t>(first + 1);
  b.whole = static_cast<uint16_t>(last - first - 1);
  if (left == 0xFF)
    --b.whole_at, ++b.whole;
  else
    b.left_mask = left;
  if (right == 0xFF)
    ++b.whole;
  else
    b.right_mask = right;
  return b;
}

// Where a call's rows lie in one bank of the adapter's memory: `rows` rows
// from `offset` on, `stride` bytes apart.
struct Column {
  uint16_t segment, offset, stride, rows;
};

// (This and the small helpers below are inlined: they run for every row of
// a text's strokes.)
// One byte of each row merged: OR with AL = `mask` (on), AND with its
// complement (off). On EGA/VGA the read loads the latches, so that the bits
// outside the bit mask stay, and set/reset gives the written bits.
// ES is loaded once and given back: the compiler's code assumes ES = DS.
[[gnu::always_inline]] inline void MergeColumn(const Column& c, uint16_t at, uint8_t mask, bool on) {
  uint32_t di = static_cast<uint16_t>(c.offset + at), cx = c.rows;
  const uint32_t stride = c.stride;
  if (on) {
    asm volatile("pushw %%es\n\tmovw %%si, %%es\n"
                 "1:\torb %%al, %%es:(%%di)\n\taddw %%dx, %%di\n\tloop 1b\n\tpopw %%es"
                 : "+D"(di), "+c"(cx)
                 : "S"(static_cast<uint32_t>(c.segment)), "a"(static_cast<uint32_t>(mask)),
                   "d"(stride)
                 : "memory", "cc");
  } else {
    asm volatile("pushw %%es\n\tmovw %%si, %%es\n"
                 "1:\tandb %%al, %%es:(%%di)\n\taddw %%dx, %%di\n\tloop 1b\n\tpopw %%es"
                 : "+D"(di), "+c"(cx)
                 : "S"(static_cast<uint32_t>(c.segment)),
                   "a"(static_cast<uint32_t>(static_cast<uint8_t>(~mask))), "d"(stride)
                 : "memory", "cc");
  }
}

// `count` whole bytes of each row set to `value`: for each row a string store
// of four bytes at a time, then one of the last 0 to 3 bytes, in one loop;
// ES loaded once for all the rows (c.rows > 0).
void FillColumn(const Column& c, uint16_t at, uint16_t count, uint8_t value) {
  const uint32_t fill = value * 0x01010101u;
  uint32_t seg = c.segment;
  uint32_t di = static_cast<uint16_t>(c.offset + at), rows = c.rows;
  const uint16_t tail = count & 3;
  asm volatile("pushw %%es\n\tmovw %%cx, %%es\n"
               "1:\tmovw %%bx, %%cx\n\trep stosl\n\tmovw %[tail], %%cx\n\trep stosb\n\t"
               "addw %%si, %%di\n\tdecw %%dx\n\tjnz 1b\n\tpopw %%es"
               : "+D"(di), "+d"(rows), "+c"(seg)
               : "a"(fill), "b"(static_cast<uint32_t>(count >> 2)), [tail] "m"(tail),
                 "S"(static_cast<uint32_t>(static_cast<uint16_t>(c.stride - count)))
               : "memory", "cc");
}

[[gnu::always_inline]] inline void PlanarColour(uint8_t colour) {
  if (colour == video.set_reset) return;
  GraphicsControllerSet(0, colour);
  video.set_reset = colour;
}

[[gnu::always_inline]] inline void PlanarMask(uint8_t mask) {
  if (mask == video.bit_mask) return;
  GraphicsControllerSet(8, mask);
  video.bit_mask = mask;
}

[[gnu::always_inline]] inline uint16_t RowOffset(int16_t y) {
  const uint8_t bank = static_cast<uint8_t>(y & ((1 << video.bank_shift) - 1));
  return static_cast<uint16_t>((y >> video.bank_shift) * video.stride + bank * 0x2000);
}

// The colour as the active mode's memory takes it: the set/reset planes, or
// on and off for one bit a pixel.
[[gnu::always_inline]] inline uint8_t MemoryColour(uint8_t colour) {
  // Mode 0Fh keeps its two bits in planes 0 and 2 (or in odd/even pairs on a
  // 64 KB card): each colour bit goes to both planes of its pair.
  if (video.layout == VideoLayout::EgaMono640x350)
    return static_cast<uint8_t>(((colour & 1) ? 0x3 : 0) | ((colour & 2) ? 0xC : 0));
  return video.planar ? colour : colour != 0;
}

// Rows top..bottom of pixels x1..x2 of the active mode, bank by bank. One bit
// a pixel: the ends merged, the whole bytes stored, on or off. EGA/VGA: every
// plane from set/reset, the bit mask set once for each end's column and once
// to 0FFh for the whole bytes, which are stored without a read (what is stored
// does not matter then).
// The ends and the whole bytes of a call's rows in one bank.
[[gnu::always_inline]] inline void WriteColumn(const Column& c, const SpanBytes& b, bool planar,
                                               bool on) {
  if (b.left_mask != 0) {
    if (planar) PlanarMask(b.left_mask);
    MergeColumn(c, b.left_at, b.left_mask, on);
  }
  if (b.right_mask != 0) {
    if (planar) PlanarMask(b.right_mask);
    MergeColumn(c, b.right_at, b.right_mask, on);
  }
  if (b.whole != 0) {
    if (planar) PlanarMask(0xFF);
    FillColumn(c, b.whole_at, b.whole, on ? 0xFF : 0x00);
  }
}

void WriteRowsIn(int16_t top, int16_t bottom, int16_t x1, int16_t x2, uint8_t colour) {
  const SpanBytes b = BytesOf(x1, x2);
  const bool planar = video.planar;
  const bool on = planar || colour != 0;
  if (planar) PlanarColour(colour);
  // One bank (all but CGA and Hercules): the rows follow each other.
  if (video.bank_shift == 0) {
    WriteColumn(Column{video.segment, static_cast<uint16_t>(top * video.stride), video.stride,
                       static_cast<uint16_t>(bottom - top + 1)},
                b, planar, on);
    return;
  }
  const uint8_t banks = static_cast<uint8_t>(1 << video.bank_shift);
  for (uint8_t bank = 0; bank < banks; ++bank) {
    int16_t y = top;
    while (y <= bottom && (y & (banks - 1)) != bank) ++y;
    if (y > bottom) continue;
    WriteColumn(Column{video.segment, RowOffset(y), video.stride,
                       static_cast<uint16_t>(((bottom - y) >> video.bank_shift) + 1)},
                b, planar, on);
  }
}

void ProgramHercules(const uint8_t (&crtc)[12]) {
  for (uint8_t i = 0; i < 12; ++i) OutWord(0x3B4, static_cast<uint16_t>(crtc[i] << 8 | i));
}

bool EnterHercules() {
  OutByte(0x3BF, 0x01);
  OutByte(0x3B8, 0x02);  // graphics, video off while the CRTC changes
  ProgramHercules(HercGraphicsCrtc);
  FillColumn(Column{HercMemory, 0, 0, 1}, 0, 0x8000, 0);  // all four banks
  OutByte(0x3B8, 0x0A);
  return true;
}

void LeaveHercules() {
  OutByte(0x3B8, 0x20);
  ProgramHercules(HercTextCrtc);
  OutByte(0x3BF, 0x00);
  OutByte(0x3B8, 0x28);
}

// The BIOS mode of each layout the BIOS can set; 0 for the others.
uint8_t BiosModeOf(VideoLayout layout) {
  switch (layout) {
    case VideoLayout::Cga640x200: return 0x06;
    case VideoLayout::Mcga640x480: return 0x11;
    case VideoLayout::Ega640x200: return 0x0E;
    case VideoLayout::Ega640x350: return 0x10;
    case VideoLayout::EgaMono640x350: return 0x0F;
    case VideoLayout::Vga640x480: return 0x12;
    default: return 0;
  }
}

}  // namespace

DisplayHardware MachineDisplayHardware() {
  DisplayHardware hw;
  Regs vga;
  vga.ax = 0x1A00;
  Interrupt<0x10>(vga);
  if ((vga.ax & 0xFF) == 0x1A) {
    switch (vga.bx & 0xFF) {
      case 0x07:
      case 0x08:
        hw.kind = DisplayKind::Vga;
        return hw;
      case 0x0A:
      case 0x0B:
      case 0x0C:
        hw.kind = DisplayKind::Mcga;
        return hw;
      default:
        break;  // an older adapter is active: the probes below tell which
    }
  }
  Regs ega;
  ega.ax = 0x1200;
  ega.bx = 0x0010;
  Interrupt<0x10>(ega);
  if ((ega.bx & 0xFF) != 0x10) return EgaHardware(ega.bx, ega.cx);

  const uint16_t video_bits = (PeekWord(BiosData, 0x10) >> 4) & 3;
  if (video_bits == 3) {
    if (HerculesRetraceSeen()) hw.kind = DisplayKind::Hercules;
    return hw;  // a plain monochrome adapter has no graphics
  }
  // The 3270 PC answers as a CGA here; nothing tells it apart, so it is never chosen.
  if (video_bits != 0 || ColourCrtcPresent()) hw.kind = DisplayKind::Cga;
  return hw;
}

bool MachineEnterGraphics(const VideoMode& mode) {
  const uint8_t mode_before = CurrentBiosMode();
  if (mode.layout == VideoLayout::Herc720x348) {
    EnterHercules();
  } else {
    const uint8_t bios_mode = BiosModeOf(mode.layout);
    // The AT&T and 3270 PC layouts are not drawn on this machine.
    if (bios_mode == 0) return false;
    SetBiosMode(bios_mode);
    if (CurrentBiosMode() != bios_mode) {  // the adapter refused the mode
      SetBiosMode(mode_before);
      return false;
    }
  }
  video.active = true;
  video.layout = mode.layout;
  video.mode_before = mode_before;
  video.segment = PlanarMemory, video.bank_shift = 0, video.stride = 80, video.planar = false;
  switch (mode.layout) {
    case VideoLayout::Cga640x200:
      video.segment = CgaMemory, video.bank_shift = 1;
      break;
    case VideoLayout::Herc720x348:
      video.segment = HercMemory, video.bank_shift = 2, video.stride = 90;
      break;
    case VideoLayout::EgaMono640x350:
    case VideoLayout::Ega640x200:
    case VideoLayout::Ega640x350:
    case VideoLayout::Vga640x480:
      video.planar = true;
      video.set_reset = 0, video.bit_mask = 0xFF;
      GraphicsControllerSet(0, 0);
      GraphicsControllerSet(1, 0x0F);
      GraphicsControllerSet(8, 0xFF);
      break;
    default:
      break;
  }
  return true;
}

void MachineWriteRows(int16_t top, int16_t bottom, int16_t x1, int16_t x2, uint8_t colour) {
  if (video.active) WriteRowsIn(top, bottom, x1, x2, MemoryColour(colour));
}

void MachineWriteSpan(int16_t y, int16_t x1, int16_t x2, uint8_t colour) {
  if (!video.active) return;
  colour = MemoryColour(colour);
  if (((x1 ^ x2) >> 3) != 0) {
    WriteRowsIn(y, y, x1, x2, colour);
    return;
  }
  // Within one byte, as most of a text's strokes are: that byte alone.
  const auto mask = static_cast<uint8_t>((0xFF >> (x1 & 7)) & (0xFF << (7 - (x2 & 7))));
  const Column c{video.segment, RowOffset(y), 0, 1};
  if (video.planar) {
    PlanarColour(colour);
    PlanarMask(mask);
  }
  MergeColumn(c, static_cast<uint16_t>(x1 >> 3), mask, video.planar || colour != 0);
}

bool MachineTakesRowBits() { return true; }

// Byte by byte: on EGA/VGA each byte's bits are its bit mask, its read loads
// the latches; one bit a pixel merges them. ES loaded once for the row.
void MachineWriteRowBits(int16_t y, int16_t x, const uint8_t* bits, uint16_t count, uint8_t colour) {
  if (!video.active || count == 0) return;
  colour = MemoryColour(colour);
  uint32_t di = static_cast<uint16_t>(RowOffset(y) + (x >> 3)), cx = count;
  uint32_t si = Near(bits);
  const uint32_t segment = video.segment;
  if (video.planar) {
    PlanarColour(colour);
    // BX + DI addresses the bits (DS) as DI moves along the row (ES); AL
    // stays the bit mask's index: set/reset gives every plane's bits, so
    // the value stored does not matter, only the latch read before it.
    uint32_t bx = static_cast<uint16_t>(si - di);
    asm volatile("pushw %%es\n\tmovw %%si, %%es\n\tmovb $8, %%al\n"
                 "1:\tmovb (%%bx,%%di), %%ah\n\ttestb %%ah, %%ah\n\tjz 2f\n\t"
                 "outw %%ax, %%dx\n\torb %%al, %%es:(%%di)\n"
                 "2:\tincw %%di\n\tloop 1b\n\tpopw %%es"
                 : "+D"(di), "+c"(cx), "+b"(bx)
                 : "S"(segment), "d"(static_cast<uint32_t>(GraphicsController))
                 : "eax", "memory", "cc");
    video.bit_mask = 0;  // whatever the last byte left: unknown
    PlanarMask(0xFF);
  } else if (colour != 0) {
    asm volatile("pushw %%es\n\tmovw %%bx, %%es\n"
                 "1:\tlodsb\n\torb %%al, %%es:(%%di)\n\tincw %%di\n\tloop 1b\n\tpopw %%es"
                 : "+D"(di), "+c"(cx), "+S"(si)
                 : "b"(segment)
                 : "eax", "memory", "cc");
  } else {
    asm volatile("pushw %%es\n\tmovw %%bx, %%es\n"
                 "1:\tlodsb\n\tnotb %%al\n\tandb %%al, %%es:(%%di)\n\tincw %%di\n\tloop 1b\n\t"
                 "popw %%es"
                 : "+D"(di), "+c"(cx), "+S"(si)
                 : "b"(segment)
                 : "eax", "memory", "cc");
  }
}

void MachineLeaveGraphics() {
  if (!video.active) return;
  video.active = false;
  if (video.planar) GraphicsControllerSet(1, 0);  // as the BIOS and other programs expect it
  if (video.layout == VideoLayout::Herc720x348) LeaveHercules();
  SetBiosMode(video.mode_before);
}

void pc::LeaveGraphicsIfActive() { MachineLeaveGraphics(); }

void MachineNoteDrawCall(const DrawCall&) {}
// No pointer, no title bar and no drives that come and go on the PC.
void MachineBeginPass() {}
void MachineForgetHotspots() {}
void MachineNoteHotspot(int16_t, int16_t, int16_t, int16_t, uint8_t) {}
void MachineNotePassShown(const PassShown&) {}
