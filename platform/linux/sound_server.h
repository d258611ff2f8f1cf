#pragma once
// With no sound server named and no runtime folder in the environment, the
// PulseAudio client library (which SDL loads, directly or through ALSA) makes
// itself one: a folder in /tmp (TMPDIR) and a link to it under
// ~/.config/pulse, left behind after every run. Naming the places where a
// user's or the system's server listens keeps it from writing anything.
#include <optional>
#include <string>

namespace linux_machine {

// What PULSE_SERVER should be set to, given its value `named`, those of
// PULSE_RUNTIME_PATH (`runtime_path`) and XDG_RUNTIME_DIR (`runtime_dir`), and
// the user's id: nothing when a server or the client's own folder is named;
// else, as a list the client tries in order, the server in the runtime folder,
// in the user's usual runtime folder and the system-wide one.
std::optional<std::string> QuietSoundServer(const std::string& named, const std::string& runtime_path,
                                            const std::string& runtime_dir, unsigned uid);

}  // namespace linux_machine
