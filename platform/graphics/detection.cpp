// Hardware found                               adapter reported
// CGA                                          CgaAdapter
// MCGA                                         McgaAdapter
// EGA colour, > 64 KB, switches not 0,1,6,7    EgaAdapter
// EGA colour, 64 KB or switches 0,1,6,7        Ega200Adapter
// EGA on a monochrome monitor                  EgaMonoAdapter
// VGA                                          VgaAdapter
// Hercules                                     HerculesAdapter
// IBM 3270 PC                                  Pc3270Adapter
// AT&T 400-line hardware answers as CGA, so AttAdapter is never reported.
#include "platform/graphics/detection.h"

#include "platform/graphics.h"

int16_t DetectAdapter(const DisplayHardware& hardware) {
  switch (hardware.kind) {
    case DisplayKind::Cga:
      return CgaAdapter;
    case DisplayKind::Mcga:
      return McgaAdapter;
    case DisplayKind::Ega: {
      if (hardware.ega_mono) return EgaMonoAdapter;
      if (hardware.ega_memory_kb <= 64) return Ega200Adapter;
      const uint8_t s = hardware.ega_switches;
      if (s == 0 || s == 1 || s == 6 || s == 7) return Ega200Adapter;
      return EgaAdapter;
    }
    case DisplayKind::Vga:
      return VgaAdapter;
    case DisplayKind::Hercules:
      return HerculesAdapter;
    case DisplayKind::Pc3270:
      return Pc3270Adapter;
    case DisplayKind::None:
      break;
  }
  return NoAdapterDetected;
}
