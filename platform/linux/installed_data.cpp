/*
 * Works out the data directory from the running program's location and appends it to a PATH list.
 */
#include "platform/linux/installed_data.h"

#include <filesystem>
#include <system_error>

namespace linux_machine {

std::string InstalledDataDirectory() {
#ifdef VOLGAUGE_DATA_FROM_BIN
  std::error_code error;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error || program.empty() || !program.is_absolute()) return {};
  // The ".." is resolved as text only; whether the directory exists is not checked.
  return (program.parent_path() / VOLGAUGE_DATA_FROM_BIN).lexically_normal().string();
#else
  return {};
#endif
}

std::string WithInstalledData(const std::string& host_path_list, const std::string& data_directory) {
  // A directory with a ':' in its name cannot stand in a PATH list.
  if (data_directory.empty() || data_directory.find(':') != std::string::npos) return host_path_list;
  // Joining to an empty list would leave a leading ':', an empty entry that PATH searches read as
  // the current directory.
  if (host_path_list.empty()) return data_directory;
  return host_path_list + ":" + data_directory;
}

}  // namespace linux_machine
