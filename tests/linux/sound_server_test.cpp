/*
 * Tests which sound server and cookie are chosen for the user, and how the client's configuration
 * is found and read. QuietSoundServer and QuietCookie give nothing when the user or the client
 * configuration has already made a choice, and otherwise a value to use. The functions get their
 * surroundings as arguments, so the cases do not depend on the machine.
 */
#include "platform/linux/sound_server.h"

#include <gtest/gtest.h>

namespace {

TEST(QuietSoundServer, ANamedServerOrClientFolderIsLeftAsItIs) {
  EXPECT_FALSE(linux_machine::QuietSoundServer("tcp:sound.example.org", "", "/run/user/1000", 1000));
  EXPECT_FALSE(linux_machine::QuietSoundServer("", "/home/u/.pulse-runtime", "", 1000));
  // The client configuration's default-server is the client's own choice.
  EXPECT_FALSE(linux_machine::QuietSoundServer("", "", "/run/user/1000", 1000, "tcp:box"));
}

TEST(QuietSoundServer, TheClientConfigurationIsReadAsTheClientReadsIt) {
  const struct {
    const char* text;
    const char* server;
  } cases[] = {
      {"", ""},
      {"default-server = tcp:box\n", "tcp:box"},
      {"  default-server=unix:/run/a/native  \n", "unix:/run/a/native"},
      {"; default-server = tcp:box\n# default-server = tcp:other\n", ""},
      {"default-server = tcp:one\ndefault-server = tcp:two\n", "tcp:two"},  // the later line wins
      {"default-sink = speakers\nautospawn = no\n", ""},
      {"default-server = {abc}unix:/a tcp:b\n", "{abc}unix:/a tcp:b"},  // a list, as it is
  };
  // Spaces around the name and value are dropped, lines starting with ; or # are ignored, and a
  // missing setting gives an empty string.
  for (const auto& c : cases) EXPECT_EQ(linux_machine::ClientSetting(c.text, "default-server"), c.server) << c.text;
}

TEST(QuietSoundServer, TheClientsConfigurationFilesInItsOrder) {
  using Files = std::vector<std::string>;
  // A file named outright is the only one read; not even the one in /etc follows it.
  EXPECT_EQ(linux_machine::ClientConfigFiles("/x/c.conf", "/p", "/h/.cfg", "/h"), Files{"/x/c.conf"});
  // A client folder takes the place of both home locations, but /etc still comes last.
  EXPECT_EQ(linux_machine::ClientConfigFiles("", "/p", "/h/.cfg", "/h"), (Files{"/p/client.conf", "/etc/pulse/client.conf"}));
  EXPECT_EQ(linux_machine::ClientConfigFiles("", "", "/h/.cfg", "/h"),
            (Files{"/h/.cfg/pulse/client.conf", "/h/.pulse/client.conf", "/etc/pulse/client.conf"}));
  // Without a configuration folder, .config under the home directory is used instead.
  EXPECT_EQ(linux_machine::ClientConfigFiles("", "", "", "/h"),
            (Files{"/h/.config/pulse/client.conf", "/h/.pulse/client.conf", "/etc/pulse/client.conf"}));
  EXPECT_EQ(linux_machine::ClientConfigFiles("", "", "", ""), Files{"/etc/pulse/client.conf"});
}

TEST(QuietSoundServer, ACookieOfZerosOnlyWhereTheClientWouldMakeOne) {
  // A quiet cookie is offered only if neither setting names one and the user has none.
  EXPECT_EQ(linux_machine::QuietCookie("", "", false), "/dev/zero");
  EXPECT_FALSE(linux_machine::QuietCookie("/h/my-cookie", "", false));
  EXPECT_FALSE(linux_machine::QuietCookie("", "/h/conf-cookie", false));
  EXPECT_FALSE(linux_machine::QuietCookie("", "", true));  // the user's own cookie is read
}

TEST(QuietSoundServer, OtherwiseTheRuntimeFolderTheUsualOneAndTheSystemsInTurn) {
  struct Case {
    const char* runtime_dir;
    const char* servers;
  };
  // The user's number 1000 gives /run/user/1000 even when no runtime folder is set. If the runtime
  // folder is that same one, it is listed once, not twice.
  const Case cases[] = {
      {"", "unix:/run/user/1000/pulse/native unix:/var/run/pulse/native"},
      {"/run/user/1000", "unix:/run/user/1000/pulse/native unix:/var/run/pulse/native"},
      {"/tmp/rt",
       "unix:/tmp/rt/pulse/native unix:/run/user/1000/pulse/native unix:/var/run/pulse/native"},
      // White space would split the name: that folder is left out.
      {"/tmp/run time", "unix:/run/user/1000/pulse/native unix:/var/run/pulse/native"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(linux_machine::QuietSoundServer("", "", c.runtime_dir, 1000), c.servers) << c.runtime_dir;
}

}  // namespace
