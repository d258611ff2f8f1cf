// What the BIOS says is fitted.
#include "platform/dos.h"
#include "platform/machine.h"

uint16_t EquipmentWord() { return MachineEquipmentWord(); }

uint8_t FloppyCount() {
  const uint16_t equipment = EquipmentWord();
  // Bit 0 clear flags no drives, which counts as two: B: is then tried as usual.
  if ((equipment & 1) == 0) return 2;
  return static_cast<uint8_t>(((equipment >> 6) & 3) + 1);
}
