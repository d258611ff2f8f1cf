#pragma once
// With no sound server named and no runtime folder in the environment, the
// PulseAudio client library (which SDL loads, directly or through ALSA) makes
// itself one: a folder in /tmp (TMPDIR) and a link to it under
// ~/.config/pulse, left behind after every run. Naming the places where a
// user's or the system's server listens keeps it from writing anything; a
// server the user's or the system's client configuration names is the
// client's own choice, and stays so.
#include <optional>
#include <string>
#include <vector>

namespace linux_machine {

// What PULSE_SERVER should be set to, given its value `named`, those of
// PULSE_RUNTIME_PATH (`runtime_path`) and XDG_RUNTIME_DIR (`runtime_dir`), the
// user's id and the server the client configuration names (`configured`):
// nothing when a server or the client's own folder is named; else, as a list
// the client tries in order, the server in the runtime folder, in the user's
// usual runtime folder and the system-wide one.
std::optional<std::string> QuietSoundServer(const std::string& named, const std::string& runtime_path,
                                            const std::string& runtime_dir, unsigned uid,
                                            const std::string& configured = "");

// The value `key` ("default-server", "cookie-file") has in a client
// configuration file's text, "" for none; a later line wins, as in the client.
std::string ClientSetting(const std::string& text, const std::string& key);

// The client configuration files the PulseAudio client reads, in its order:
// PULSE_CLIENTCONFIG's file (`client_config`) when set; else the user's
// client.conf (in PULSE_CONFIG_PATH, else XDG_CONFIG_HOME's or ~/.config's
// pulse folder, else ~/.pulse), else the system's /etc/pulse/client.conf.
// The client reads the first of these that opens.
std::vector<std::string> ClientConfigFiles(const std::string& client_config, const std::string& config_path,
                                           const std::string& config_home, const std::string& home);

// The value of `key` in the first of `files` that can be read, with the
// `.conf` files of its `.d` folder read after it in name order; "" for none.
std::string ConfiguredSetting(const std::vector<std::string>& files, const std::string& key);

// A client that reaches a server and finds no cookie where it looks for one
// makes one: ~/.config/pulse/cookie, left behind. A cookie made then is of no
// use to any server (a server of the user's own made its cookie when it
// started), so the client is given PULSE_COOKIE=/dev/zero instead (a cookie
// of zeros, read and never written; /dev/null is too short, and the client
// would go on to make its usual file): what this
// returns, given PULSE_COOKIE (`named`), the configuration's cookie-file
// (`configured`) and whether a cookie lies where the client looks
// (`one_exists`); nothing when the client has a cookie to read.
std::optional<std::string> QuietCookie(const std::string& named, const std::string& configured, bool one_exists);

// The cookie files the client reads when none is named: the cookie in the
// user's pulse folder (as for client.conf), and ~/.pulse-cookie.
std::vector<std::string> CookieFiles(const std::string& config_path, const std::string& config_home,
                                     const std::string& home);

}  // namespace linux_machine
