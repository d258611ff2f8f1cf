// Looks for a file by its bare name, then in each directory of a list.
#include "platform/dos.h"
#include "platform/machine.h"

namespace {

// A path whose attributes cannot be read counts as no file, so the search moves on.
bool IsPlainFile(const ShortString& path) {
  uint16_t attributes = 0;
  if (MachineFileAttributes(path, attributes) != 0) return false;
  return (attributes & (AttributeDirectory | AttributeVolumeLabel)) == 0;
}

// `directory` must not be empty, as its last character is read. "C:\DOS" gets a backslash before
// the name; "C:" and "C:\" do not.
ShortString Joined(const ShortString& directory, const ShortString& name) {
  ShortString path = directory;
  const char last = directory[directory.length - 1];
  if (last != '\\' && last != ':') Append(path, '\\');
  Append(path, name);
  return path;
}

}  // namespace

ShortString SearchFile(const ShortString& name, const ShortString& directories) {
  if (name.length > 0 && IsPlainFile(name)) return name;
  uint8_t i = 0;
  while (i < directories.length) {
    ShortString directory;
    while (i < directories.length && directories[i] != ';') Append(directory, directories[i++]);
    ++i;  // past the ';'
    // Two ';' in a row give an empty directory, which Joined cannot take.
    if (directory.length == 0) continue;
    const ShortString candidate = Joined(directory, name);
    // List order decides: a match in an earlier directory hides later ones.
    if (IsPlainFile(candidate)) return candidate;
  }
  return ShortString{};
}
