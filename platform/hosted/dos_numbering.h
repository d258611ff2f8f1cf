#pragma once
// How DOS numbers drives and what the program keeps of a command line and of
// the current directory, for the hosted machines that answer the seam's calls.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/machine.h"

namespace hosted {

// The drive numbers of the disk and directory calls: 0 the current drive,
// 1 A:, ... 26 Z:. Beyond Z: there is no drive: 0.
inline char DriveLetter(uint8_t drive, char current) {
  if (drive > 26) return 0;
  return drive == 0 ? current : static_cast<char>('A' + drive - 1);
}

// The current directory as the program reads it: "X:\" and the DOS path,
// cut to what it keeps. A machine hands back its start directory for exactly
// this text, however long the directory really is.
inline std::string CurrentDirectoryText(char letter, const std::string& dos_directory) {
  std::string text = std::string{letter, ':', '\\'} + dos_directory;
  if (text.size() > CurrentDirectoryTextMax) text.resize(CurrentDirectoryTextMax);
  return text;
}

// The command tail in the program segment prefix holds at most 126 characters.
constexpr size_t MaxCommandTail = 126;

// The parameters as DOS hands them on: each after a blank, cut to what it keeps.
inline std::string CommandTail(const std::vector<std::string>& arguments) {
  std::string tail;
  for (const auto& argument : arguments) tail += " " + argument;
  if (tail.size() > MaxCommandTail) tail.resize(MaxCommandTail);
  return tail;
}

}  // namespace hosted
