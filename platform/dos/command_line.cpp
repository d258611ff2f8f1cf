// Parameters are the runs of characters above the blank in the command tail.
#include "platform/dos.h"
#include "platform/machine.h"

namespace {

bool IsWordCharacter(char c) { return static_cast<uint8_t>(c) > 32; }

// Finds word `index` (1-based); its start and length, or length 0.
void FindWord(const ShortString& tail, uint16_t index, uint8_t& start, uint8_t& length) {
  uint16_t found = 0;
  uint8_t i = 0;
  start = 0, length = 0;
  while (i < tail.length) {
    while (i < tail.length && !IsWordCharacter(tail[i])) ++i;
    if (i == tail.length) break;
    const uint8_t word_start = i;
    while (i < tail.length && IsWordCharacter(tail[i])) ++i;
    if (++found == index) {
      start = word_start;
      length = static_cast<uint8_t>(i - word_start);
      return;
    }
  }
}

}  // namespace

ShortString ParamStr(uint16_t index) {
  const ShortString tail = MachineCommandTail();
  uint8_t start = 0, length = 0;
  if (index > 0) FindWord(tail, index, start, length);
  ShortString word;
  for (uint8_t i = 0; i < length; ++i) Append(word, tail[start + i]);
  return word;
}

uint16_t ParamCount() {
  const ShortString tail = MachineCommandTail();
  uint16_t count = 0;
  for (uint8_t i = 0; i < tail.length; ++i)
    if (IsWordCharacter(tail[i]) && (i == 0 || !IsWordCharacter(tail[i - 1]))) ++count;
  return count;
}
