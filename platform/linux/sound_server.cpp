/*
 * Works out what the PulseAudio client should be told through its environment, from values the
 * caller passes in. ClientConfigFiles lists the files, ConfiguredSetting picks the one that counts
 * and reads a key from it with ClientSetting, and the result serves as `configured` for
 * QuietSoundServer and QuietCookie. Nothing here reads or sets an environment variable; only
 * ConfiguredSetting, through TextOf, touches the disk.
 */
#include "platform/linux/sound_server.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace linux_machine {

std::optional<std::string> QuietSoundServer(const std::string& named, const std::string& runtime_path,
                                            const std::string& runtime_dir, unsigned uid,
                                            const std::string& configured) {
  if (!named.empty() || !runtime_path.empty() || !configured.empty()) return std::nullopt;
  const std::string usual = "/run/user/" + std::to_string(uid);
  std::string servers;
  // The list is split at white space: a folder with a space in its name cannot be in it.
  if (!runtime_dir.empty() && runtime_dir != usual &&
      runtime_dir.find_first_of(" \t\n\r\f\v") == std::string::npos)
    servers = "unix:" + runtime_dir + "/pulse/native ";
  // For uid 1000 and a runtime_dir of /run/user/1000 the list has two entries, as the folder is
  // not named twice; with /tmp/run, "unix:/tmp/run/pulse/native" comes before them.
  return servers + "unix:" + usual + "/pulse/native unix:/var/run/pulse/native";
}

namespace {
std::string Trimmed(const std::string& text) {
  const size_t start = text.find_first_not_of(" \t\r");
  // Text of blanks alone must leave here: substr throws when given npos as its start.
  if (start == std::string::npos) return "";
  return text.substr(start, text.find_last_not_of(" \t\r") - start + 1);
}
}  // namespace

std::string ClientSetting(const std::string& text, const std::string& key) {
  std::string value;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    line = Trimmed(line);
    if (line.empty() || line[0] == '#' || line[0] == ';') continue;
    // Split at the first '=', so a value may itself contain one.
    const size_t equals = line.find('=');
    if (equals == std::string::npos || Trimmed(line.substr(0, equals)) != key) continue;
    // Overwritten by each match, so a later "key =" with nothing after it sets the value back to
    // empty.
    value = Trimmed(line.substr(equals + 1));
  }
  return value;
}

std::vector<std::string> ClientConfigFiles(const std::string& client_config, const std::string& config_path,
                                           const std::string& config_home, const std::string& home) {
  if (!client_config.empty()) return {client_config};
  std::vector<std::string> files;
  if (!config_path.empty()) {
    files.push_back(config_path + "/client.conf");
  } else {
    // XDG_CONFIG_HOME replaces ~/.config but not ~/.pulse: with /x and home /h the list is
    // /x/pulse/client.conf, /h/.pulse/client.conf, /etc/pulse/client.conf.
    if (!config_home.empty()) files.push_back(config_home + "/pulse/client.conf");
    else if (!home.empty()) files.push_back(home + "/.config/pulse/client.conf");
    if (!home.empty()) files.push_back(home + "/.pulse/client.conf");
  }
  files.push_back("/etc/pulse/client.conf");
  return files;
}

namespace {
// Nothing where the file cannot be opened: the client then goes on to its next file.
std::optional<std::string> TextOf(const std::filesystem::path& file) {
  std::ifstream in(file);
  if (!in) return std::nullopt;
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}
}  // namespace

std::string ConfiguredSetting(const std::vector<std::string>& files, const std::string& key) {
  namespace fs = std::filesystem;
  for (const std::string& file : files) {
    const std::optional<std::string> text = TextOf(file);
    if (!text) continue;
    std::string value = ClientSetting(*text, key);
    std::error_code error;
    std::vector<fs::path> more;
    // With the error code passed in, a `.d` folder that does not exist gives an empty range
    // instead of an exception.
    for (const auto& entry : fs::directory_iterator(file + ".d", error))
      if (entry.path().extension() == ".conf") more.push_back(entry.path());
    // A directory is listed in no set order; sorting makes 20-b.conf override 10-a.conf every
    // time.
    std::sort(more.begin(), more.end());
    for (const fs::path& path : more)
      if (const std::optional<std::string> more_text = TextOf(path))
        if (const std::string named = ClientSetting(*more_text, key); !named.empty()) value = named;
    // Returned even when empty: once a file opens, those after it are not consulted.
    return value;
  }
  return "";
}

std::optional<std::string> QuietCookie(const std::string& named, const std::string& configured, bool one_exists) {
  if (!named.empty() || !configured.empty() || one_exists) return std::nullopt;
  return "/dev/zero";
}

std::vector<std::string> CookieFiles(const std::string& config_path, const std::string& config_home,
                                     const std::string& home) {
  std::vector<std::string> files;
  if (!config_path.empty()) files.push_back(config_path + "/cookie");
  else if (!config_home.empty()) files.push_back(config_home + "/pulse/cookie");
  else if (!home.empty()) files.push_back(home + "/.config/pulse/cookie");
  // Added whichever folder was chosen above. With no home and no config folder the list stays
  // empty.
  if (!home.empty()) files.push_back(home + "/.pulse-cookie");
  return files;
}

}  // namespace linux_machine
