#include "platform/linux/sound_server.h"

namespace linux_machine {

std::optional<std::string> QuietSoundServer(const std::string& named, const std::string& runtime_path,
                                            const std::string& runtime_dir, unsigned uid) {
  if (!named.empty() || !runtime_path.empty()) return std::nullopt;
  const std::string usual = "/run/user/" + std::to_string(uid);
  std::string servers;
  // The list is split at white space: a folder with a space in its name cannot be in it.
  if (!runtime_dir.empty() && runtime_dir != usual &&
      runtime_dir.find_first_of(" \t\n\r\f\v") == std::string::npos)
    servers = "unix:" + runtime_dir + "/pulse/native ";
  return servers + "unix:" + usual + "/pulse/native unix:/var/run/pulse/native";
}

}  // namespace linux_machine
