// Parameters are the runs of characters above the blank in the command tail.
#include "platform/dos.h"
#include "platform/machine.h"

namespace {

// The cast keeps characters from 128 up, negative where char is signed, from counting as blanks.
bool IsWordCharacter(char c) { return static_cast<uint8_t>(c) > 32; }

// Finds word `number` (1-based); its start and length, or length 0.
void FindWord(const ShortString& tail, uint16_t number, uint8_t& start, uint8_t& length) {
  uint16_t found = 0;
  uint8_t i = 0;
  start = 0, length = 0;
  // In the tail " A:  /x" word 2 starts at 5 and has length 2.
  while (i < tail.length) {
    while (i < tail.length && !IsWordCharacter(tail[i])) ++i;
    // Trailing blanks end the search here instead of counting as an empty word.
    if (i == tail.length) break;
    const uint8_t word_start = i;
    while (i < tail.length && IsWordCharacter(tail[i])) ++i;
    if (++found == number) {
      start = word_start;
      length = static_cast<uint8_t>(i - word_start);
      return;
    }
  }
}

}  // namespace

ShortString CommandLineParameter(uint16_t number) {
  const ShortString tail = MachineCommandTail();
  uint8_t start = 0, length = 0;
  // Number 0 skips the search and leaves length 0, so the result is empty, as for a number past
  // the last word.
  if (number > 0) FindWord(tail, number, start, length);
  ShortString word;
  for (uint8_t i = 0; i < length; ++i) Append(word, tail[start + i]);
  return word;
}

uint16_t CommandLineParameterCount() {
  const ShortString tail = MachineCommandTail();
  uint16_t count = 0;
  // A word counts at its first character, so runs of blanks add nothing.
  for (uint8_t i = 0; i < tail.length; ++i)
    if (IsWordCharacter(tail[i]) && (i == 0 || !IsWordCharacter(tail[i - 1]))) ++count;
  return count;
}
