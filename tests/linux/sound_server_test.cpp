/*
 * Tests the list of sound server addresses the program sets for itself. Nothing is returned when a
 * server or a client folder is already named; otherwise the socket paths are joined by blanks in
 * the order they are to be tried.
 */
#include "platform/linux/sound_server.h"

#include <gtest/gtest.h>

namespace {

TEST(QuietSoundServer, ANamedServerOrClientFolderIsLeftAsItIs) {
  EXPECT_FALSE(linux_machine::QuietSoundServer("tcp:sound.example.org", "", "/run/user/1000", 1000));
  EXPECT_FALSE(linux_machine::QuietSoundServer("", "/home/u/.pulse-runtime", "", 1000));
}

// The user id 1000 supplies /run/user/1000 even when no runtime folder is given. When the runtime
// folder is that same path, it is listed once and not twice.
TEST(QuietSoundServer, OtherwiseTheRuntimeFolderTheUsualOneAndTheSystemsInTurn) {
  struct Case {
    const char* runtime_dir;
    const char* servers;
  };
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
