// The one table of adapter names that the runner and the desktops read.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>

#include "platform/hosted/adapters.h"
#include "platform/sim/runner_options.h"

namespace {

// Each row takes the path a user's setting takes: the name is looked up with AdapterNamed, and the
// adapter it yields is turned into hardware with HardwareOf. Two adapters may share a display
// kind: ega, ega64 and egamono differ only in memory, switches and the mono flag.
TEST(Adapters, EachNameGivesItsAdapterAndHardware) {
  using hosted::Adapter;
  const struct {
    const char* name;
    Adapter adapter;
    DisplayKind kind;
    uint16_t ega_memory_kb;
    uint8_t ega_switches;
    bool ega_mono;
  } cases[] = {
      {"cga", Adapter::Cga, DisplayKind::Cga, 0, 0, false},
      {"mcga", Adapter::Mcga, DisplayKind::Mcga, 0, 0, false},
      {"ega", Adapter::Ega, DisplayKind::Ega, 256, 9, false},
      {"ega64", Adapter::Ega64, DisplayKind::Ega, 64, 9, false},
      {"egamono", Adapter::EgaMono, DisplayKind::Ega, 256, 11, true},
      {"vga", Adapter::Vga, DisplayKind::Vga, 0, 0, false},
      {"herc", Adapter::Herc, DisplayKind::Hercules, 0, 0, false},
      // AT&T 400-line hardware is detected as a CGA.
      {"att", Adapter::Att, DisplayKind::Cga, 0, 0, false},
      {"pc3270", Adapter::Pc3270, DisplayKind::Pc3270, 0, 0, false},
      {"none", Adapter::None, DisplayKind::None, 0, 0, false},
  };
  for (const auto& c : cases) {
    // An assertion that stops the test, because the next line dereferences the optional and an
    // empty one must not be read.
    ASSERT_TRUE(hosted::AdapterNamed(c.name).has_value()) << c.name;
    EXPECT_EQ(*hosted::AdapterNamed(c.name), c.adapter) << c.name;
    const DisplayHardware hardware = hosted::HardwareOf(c.adapter);
    EXPECT_EQ(hardware.kind, c.kind) << c.name;
    EXPECT_EQ(hardware.ega_memory_kb, c.ega_memory_kb) << c.name;
    EXPECT_EQ(hardware.ega_switches, c.ega_switches) << c.name;
    EXPECT_EQ(hardware.ega_mono, c.ega_mono) << c.name;
  }
  // insert().second is false for a name already in the set, so a name listed twice in the table
  // fails here.
  std::set<std::string> names;
  for (const auto& entry : hosted::Adapters()) EXPECT_TRUE(names.insert(entry.name).second) << entry.name;
  EXPECT_EQ(hosted::AdapterNames(), "cga mcga ega ega64 egamono vga herc att pc3270 none");
  // Names are matched exactly: the user's spelling is not guessed at.
  for (const char* other : {"VGA", "", "vga ", "ega256"})
    EXPECT_FALSE(hosted::AdapterNamed(other).has_value()) << other;
}

TEST(Adapters, TheRunnersHelpListsTheTable) {
  const std::string help = sim::RunnerUsage();
  // The search starts at the option itself, so names printed earlier in the help do not count.
  // Without the option find gives npos, and substr then throws, which fails the test as well.
  const std::string line = help.substr(help.find("--adapter NAME"));
  EXPECT_NE(line.find(hosted::AdapterNames()), std::string::npos) << line.substr(0, 120);
}

}  // namespace
