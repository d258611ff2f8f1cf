// Hardware found                              driver    mode
// CGA                                         CGA       4  640x200x2
// MCGA                                        MCGA      5  640x480x2
// EGA colour, >64 KB, switches not 0,1,6,7    EGA       1  640x350x16
// EGA colour, 64 KB                           EGA64     0  640x200x16
// EGA colour, switches 0,1,6,7 (200 lines)    EGA       0  640x200x16
// EGA on a monochrome monitor                 EGAMono   3  640x350x4
// VGA                                         VGA       2  640x480x16
// Hercules                                    HercMono  0  720x348x2
// IBM 3270 PC                                 PC3270    0  720x350x2
// AT&T 400-line hardware answers as CGA, so ATT400 is never chosen.
#include "platform/graphics/detection.h"

#include "platform/graphics.h"

DetectedMode DetectGraph(const DisplayHardware& hardware) {
  switch (hardware.kind) {
    case DisplayKind::Cga:
      return {CGA, 4};
    case DisplayKind::Mcga:
      return {MCGA, 5};
    case DisplayKind::Ega: {
      if (hardware.ega_mono) return {EGAMono, 3};
      if (hardware.ega_memory_kb <= 64) return {EGA64, 0};
      const uint8_t s = hardware.ega_switches;
      if (s == 0 || s == 1 || s == 6 || s == 7) return {EGA, 0};
      return {EGA, 1};
    }
    case DisplayKind::Vga:
      return {VGA, 2};
    case DisplayKind::Hercules:
      return {HercMono, 0};
    case DisplayKind::Pc3270:
      return {PC3270, 0};
    case DisplayKind::None:
      break;
  }
  return {grNotDetected, 0};
}
