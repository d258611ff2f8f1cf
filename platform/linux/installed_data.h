// Where an installation keeps the program's data (VOLGAUGE.DOC): a directory
// named relative to the program's own, so that any install prefix and an
// unpacked package alike find it.
#pragma once

#include <string>

namespace linux_machine {

// The data directory beside the running program's bin/ (VOLGAUGE_DATA_FROM_BIN,
// e.g. ../share/volgauge), made absolute; empty when the program's own path
// cannot be read or no such directory is configured.
std::string InstalledDataDirectory();

// A host PATH list with the data directory added last, so that the user's own
// PATH still wins and a VOLGAUGE.DOC found nowhere still gets the notice.
std::string WithInstalledData(const std::string& host_path_list, const std::string& data_directory);

}  // namespace linux_machine
