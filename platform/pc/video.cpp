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

struct VideoState {
  bool active = false;
  VideoLayout layout = VideoLayout::Vga640x480;
  uint8_t mode_before = 3;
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

// The bytes a span covers: whole bytes first..first+whole-1 between a partial
// byte at each end (a mask of 0 where that end falls on a byte's edge).
struct SpanBytes {
  uint16_t left = 0;  // offset of the first byte touched
  uint16_t whole = 0;
  uint8_t left_mask = 0, right_mask = 0;
};

SpanBytes BytesOf(uint16_t row_offset, int16_t x1, int16_t x2) {
  SpanBytes b;
  const uint16_t first = static_cast<uint16_t>(x1 >> 3), last = static_cast<uint16_t>(x2 >> 3);
  uint8_t left = static_cast<uint8_t>(0xFF >> (x1 & 7));
  uint8_t right = static_cast<uint8_t>(0xFF << (7 - (x2 & 7)));
  b.left = static_cast<uint16_t>(row_offset + first);
  if (first == last) {
    left &= right;
    right = 0;
    if (left == 0xFF) left = 0, b.whole = 1;
  } else {
    b.whole = static_cast<uint16_t>(last - first - 1);
    if (left == 0xFF) left = 0, ++b.whole;
    if (right == 0xFF) right = 0, ++b.whole;
  }
  b.left_mask = left, b.right_mask = right;
  return b;
}

// The span's bytes through ES, loaded once (SI: the segment): `partial` runs
// for each end byte with DI at it and AL its mask (BL left, BH right), then
// the whole bytes (CX of them) are stored four at a time. ES is given back:
// the compiler's code assumes ES = DS.
#define VOLGAUGE_SPAN_ENDS(partial)                                             \
  "pushw %%es\n\tmovw %%si, %%es\n\t"                                           \
  "movb %%bl, %%al\n\ttestb %%al, %%al\n\tjz 1f\n\t" partial "incl %%edi\n"    \
  "1:\tmovb %%bh, %%al\n\ttestb %%al, %%al\n\tjz 2f\n\tpushl %%edi\n\t"        \
  "addl %%ecx, %%edi\n\t" partial "popl %%edi\n"                                \
  "2:\t"

// One bit a pixel: the ends merged into what is there, whole bytes stored.
void WriteMonoSpan(uint16_t segment, uint16_t row_offset, int16_t x1, int16_t x2, bool on) {
  const SpanBytes b = BytesOf(row_offset, x1, x2);
  uint32_t di = b.left, cx = b.whole;
  const uint32_t masks = static_cast<uint32_t>(b.right_mask << 8 | b.left_mask);
  if (on) {
    asm volatile(VOLGAUGE_SPAN_ENDS("orb %%al, %%es:(%%edi)\n\t")
                 "orl $-1, %%eax\n\tmovl %%ecx, %%edx\n\tshrl $2, %%ecx\n\trep stosl\n\t"
                 "movl %%edx, %%ecx\n\tandl $3, %%ecx\n\trep stosb\n\tpopw %%es"
                 : "+D"(di), "+c"(cx)
                 : "S"(static_cast<uint32_t>(segment)), "b"(masks)
                 : "eax", "edx", "memory", "cc");
  } else {
    asm volatile(VOLGAUGE_SPAN_ENDS("notb %%al\n\tandb %%al, %%es:(%%edi)\n\t")
                 "xorl %%eax, %%eax\n\tmovl %%ecx, %%edx\n\tshrl $2, %%ecx\n\trep stosl\n\t"
                 "movl %%edx, %%ecx\n\tandl $3, %%ecx\n\trep stosb\n\tpopw %%es"
                 : "+D"(di), "+c"(cx)
                 : "S"(static_cast<uint32_t>(segment)), "b"(masks)
                 : "eax", "edx", "memory", "cc");
  }
}

// Planar: every plane from set/reset. The bit mask is set once for each end
// byte, whose read-modify-write loads the latches so that its other pixels
// stay, and once to 0FFh for the whole bytes, stored without a read (what is
// stored does not matter: set/reset gives every plane's bits).
void WritePlanarSpan(uint16_t row_offset, int16_t x1, int16_t x2, uint8_t colour) {
  const SpanBytes b = BytesOf(row_offset, x1, x2);
  GraphicsControllerSet(0, colour);
  GraphicsControllerSet(1, 0x0F);
  uint32_t di = b.left, cx = b.whole;
  const uint32_t masks = static_cast<uint32_t>(b.right_mask << 8 | b.left_mask);
  asm volatile(VOLGAUGE_SPAN_ENDS("movb %%al, %%ah\n\tmovb $8, %%al\n\toutw %%ax, %%dx\n\t"
                                  "orb %%al, %%es:(%%edi)\n\t")
               "movw $0xFF08, %%ax\n\toutw %%ax, %%dx\n\tmovl %%ecx, %%eax\n\t"
               "shrl $2, %%ecx\n\trep stosl\n\tmovl %%eax, %%ecx\n\tandl $3, %%ecx\n\t"
               "rep stosb\n\tpopw %%es"
               : "+D"(di), "+c"(cx)
               : "S"(static_cast<uint32_t>(PlanarMemory)), "b"(masks),
                 "d"(static_cast<uint32_t>(GraphicsController))
               : "eax", "memory", "cc");
  GraphicsControllerSet(1, 0);
}
#undef VOLGAUGE_SPAN_ENDS

void ProgramHercules(const uint8_t (&crtc)[12]) {
  for (uint8_t i = 0; i < 12; ++i) OutWord(0x3B4, static_cast<uint16_t>(crtc[i] << 8 | i));
}

bool EnterHercules() {
  OutByte(0x3BF, 0x01);
  OutByte(0x3B8, 0x02);  // graphics, video off while the CRTC changes
  ProgramHercules(HercGraphicsCrtc);
  for (uint16_t offset = 0; offset < 0x8000; offset += 2) PokeWord(HercMemory, offset, 0);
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
  return true;
}

void MachineWriteSpan(int16_t y, int16_t x1, int16_t x2, uint8_t colour) {
  const auto row = static_cast<uint16_t>(y);
  switch (video.layout) {
    case VideoLayout::Cga640x200:
      WriteMonoSpan(CgaMemory, static_cast<uint16_t>((row >> 1) * 80 + (row & 1) * 0x2000), x1,
                    x2, colour != 0);
      break;
    case VideoLayout::Mcga640x480:
      WriteMonoSpan(PlanarMemory, static_cast<uint16_t>(row * 80), x1, x2, colour != 0);
      break;
    case VideoLayout::Herc720x348:
      WriteMonoSpan(HercMemory, static_cast<uint16_t>((row >> 2) * 90 + (row & 3) * 0x2000), x1,
                    x2, colour != 0);
      break;
    case VideoLayout::EgaMono640x350:
      // Mode 0Fh keeps its two bits in planes 0 and 2 (or in odd/even pairs on a
      // 64 KB card): each colour bit goes to both planes of its pair.
      WritePlanarSpan(static_cast<uint16_t>(row * 80), x1, x2,
                      static_cast<uint8_t>(((colour & 1) ? 0x3 : 0) | ((colour & 2) ? 0xC : 0)));
      break;
    case VideoLayout::Ega640x200:
    case VideoLayout::Ega640x350:
    case VideoLayout::Vga640x480:
      WritePlanarSpan(static_cast<uint16_t>(row * 80), x1, x2, colour);
      break;
    default:
      break;
  }
}

void MachineLeaveGraphics() {
  if (!video.active) return;
  video.active = false;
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
