/*
 * Finds a variable by comparing the start of each entry with the upper-cased name and its '='.
 */
#include "platform/dos.h"
#include "platform/machine.h"

ShortString EnvironmentValue(const ShortString& name) {
  ShortString key;
  for (uint8_t i = 0; i < name.length && i < 31; ++i) Append(key, UpperCase(name[i]));
  Append(key, '=');
  ShortString entry;
  for (uint16_t index = 0; MachineEnvironmentEntry(index, entry); ++index) {
    if (entry.length < key.length) continue;
    bool match = true;
    // The '=' in the key keeps PATH from matching PATHEXT=. Entries are compared as they stand, so
    // "path=" does not match.
    for (uint8_t i = 0; i < key.length && match; ++i) match = entry[i] == key[i];
    if (!match) continue;
    ShortString value;
    for (uint8_t i = key.length; i < entry.length; ++i) Append(value, entry[i]);
    return value;
  }
  return ShortString{};
}
