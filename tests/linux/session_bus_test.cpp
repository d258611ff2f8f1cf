/*
 * Tests which session bus address the program sets for itself. An address already given leaves
 * nothing to set; otherwise a socket named `bus` in the runtime folder is used, and failing that
 * the address is "disabled:". The fixture gives each test a real folder, and a real socket where
 * one is wanted, because the file's type matters and not just its name. Escaping of paths is
 * tested apart, without a folder.
 */
#include "platform/linux/session_bus.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

// A runtime folder of the test's own, removed at the end.
class RuntimeFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test programs running side by side out of each other's folders.
    dir_ = fs::temp_directory_path() / ("volgauge-bus-" + std::to_string(getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override {
    if (socket_ >= 0) close(socket_);
    fs::remove_all(dir_);
  }
  // A listening socket named `bus` in the folder, as a session bus has.
  void MakeBusSocket() {
    socket_ = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(socket_, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string path = (dir_ / "bus").string();
    // Strictly less, to leave room for the terminating zero that the copy below takes along with
    // its size + 1.
    ASSERT_LT(path.size(), sizeof(address.sun_path));
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    // Binding creates the socket file. It fails if the name already exists, so the folder has to
    // be removed between tests.
    ASSERT_EQ(bind(socket_, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
  }
  fs::path dir_;
  int socket_ = -1;
};

TEST_F(RuntimeFolder, ANamedBusIsLeftAsItIs) {
  // A usable bus is present in the folder, which shows that the given address wins over it.
  MakeBusSocket();
  EXPECT_FALSE(linux_machine::QuietSessionBusAddress("unix:path=/run/user/1000/bus", dir_.string()));
}

TEST_F(RuntimeFolder, TheUsersOwnBusIsNamedWhereItIs) {
  MakeBusSocket();
  EXPECT_EQ(linux_machine::QuietSessionBusAddress("", dir_.string()),
            linux_machine::SessionBusAddressOfPath((dir_ / "bus").string()));
}

TEST_F(RuntimeFolder, WithNoBusThereIsNone) {
  EXPECT_EQ(linux_machine::QuietSessionBusAddress("", ""), "disabled:");
  EXPECT_EQ(linux_machine::QuietSessionBusAddress("", dir_.string()), "disabled:");
  // The temporary stream is closed at the end of this statement, so the plain file exists before
  // the call below.
  std::ofstream(dir_ / "bus") << "a file, not a socket";
  EXPECT_EQ(linux_machine::QuietSessionBusAddress("", dir_.string()), "disabled:");
}

// Other bytes become a percent sign and two lower-case hex digits: the blank turns into %20, and
// é, two bytes in UTF-8, into %c3%a9.
TEST(SessionBusAddress, BytesOutsideThePlainSetAreEscaped) {
  const struct {
    const char* path;
    const char* address;
  } cases[] = {
      {"/run/user/1000/bus", "unix:path=/run/user/1000/bus"},
      {"/tmp/a b/bus", "unix:path=/tmp/a%20b/bus"},
      {"/tmp/x=1,y;%/bus", "unix:path=/tmp/x%3d1%2cy%3b%25/bus"},
      {"/tmp/Ab-_.*\\/bus", "unix:path=/tmp/Ab-_.*\\/bus"},
      {"/tmp/\xc3\xa9/bus", "unix:path=/tmp/%c3%a9/bus"},
  };
  for (const auto& c : cases) EXPECT_EQ(linux_machine::SessionBusAddressOfPath(c.path), c.address) << c.path;
}

}  // namespace
