// The mount table and the drive letters over it: the input is one table after
// another, separated by lines "====", each read as /proc/self/mountinfo would
// be and handed to one run's letters in turn.
#include <set>
#include <string>
#include <string_view>

#include "platform/linux/drive_map.h"
#include "tests/fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  linux_machine::DriveLetters letters;
  for (size_t start = 0; start <= input.size();) {
    const size_t end = std::min(input.find("====\n", start), input.size());
    const auto mounts = linux_machine::ParseMountTable(input.substr(start, end - start));
    start = end + 5;
    letters.Update(mounts);
    const auto& drives = letters.Drives();
    fuzz::Check(drives.count('C') == 1, "C: is always there");
    bool root_mounted = false;
    for (const auto& mount : mounts) root_mounted = root_mounted || mount.target == "/";
    // One filesystem, one letter: C: counts when it is a filesystem, not the stand-in for none.
    std::set<dev_t> devices;
    for (const auto& [letter, drive] : drives) {
      fuzz::Check(letter >= 'C' && letter <= 'Z', "letters are C: to Z:", std::string(1, letter));
      if (letter == 'C' && !root_mounted) continue;
      fuzz::Check(devices.insert(drive.device).second, "one filesystem under two letters",
                  std::string(1, letter) + ": " + drive.directory);
    }
  }
  return 0;
}
