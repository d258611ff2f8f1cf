// The desktop's command line and environment: the first byte picks what the
// rest is, the command line (words separated by zero bytes), VOLGAUGE_DRIVES,
// VOLGAUGE_ADAPTER, the session bus's address or the sound server's (the
// named value, a zero byte, the runtime folders); every refusal is one line.
#include <cctype>
#include <string>

#include "platform/linux/session_bus.h"
#include "platform/linux/settings.h"
#include "platform/linux/sound_server.h"
#include "tests/fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  const auto words = fuzz::Split(data + 1, size - 1, '\0');
  switch (data[0] % 5) {
    case 0:
      if (const auto line = linux_machine::ParseCommandLine(words); !line)
        fuzz::CheckOneLine(line.Error(), "a refusal is one line");
      break;
    case 1:
      if (const auto drives = linux_machine::ParseDriveSetting(text)) {
        for (const auto& drive : *drives) {
          fuzz::Check(drive.letter >= 'A' && drive.letter <= 'Z', "a drive is a letter");
          fuzz::Check(!drive.directory.empty() && drive.directory[0] == '/', "a drive's directory is absolute");
        }
      } else {
        fuzz::CheckOneLine(drives.Error(), "a refusal is one line");
      }
      break;
    case 2:
      if (const auto display = linux_machine::AdapterHardware(text); !display)
        fuzz::CheckOneLine(display.Error(), "a refusal is one line");
      break;
    case 3: {
      // Only below a folder of no one's: the value names where to look for a socket.
      const std::string runtime = "/nonexistent/volgauge-fuzz/" + (words.size() > 1 ? words[1] : "");
      if (const auto address = linux_machine::QuietSessionBusAddress(words[0], runtime))
        fuzz::CheckOneLine(*address, "an address is one line");
      const std::string address = linux_machine::SessionBusAddressOfPath(text);
      for (const char c : address.substr(10))
        fuzz::Check(std::isalnum(static_cast<unsigned char>(c)) || std::string("-_/.\\*%").find(c) != std::string::npos,
                    "a path in an address is escaped", address);
      break;
    }
    case 4: {
      const std::string runtime_path = words.size() > 1 ? "/nonexistent/volgauge-fuzz/" + words[1] : "";
      const std::string runtime_dir = words.size() > 2 ? "/nonexistent/volgauge-fuzz/" + words[2] : "";
      if (const auto server = linux_machine::QuietSoundServer(words[0], runtime_path, runtime_dir, 1000))
        fuzz::CheckOneLine(*server, "a server list is one line");
      break;
    }
  }
  return 0;
}
