// The one table of adapter names that the runner and the desktops read.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/hosted/adapters.h"
#include "platform/sim/runner_options.h"

namespace {

TEST(Adapters, EachNameOnceAndEachFoundByItsName) {
  std::set<std::string> names;
  for (const auto& entry : hosted::Adapters()) {
    EXPECT_TRUE(names.insert(entry.name).second) << entry.name;
    ASSERT_TRUE(hosted::AdapterNamed(entry.name).has_value()) << entry.name;
    EXPECT_EQ(*hosted::AdapterNamed(entry.name), entry.adapter) << entry.name;
    const DisplayHardware hardware = hosted::HardwareOf(entry.adapter);
    EXPECT_EQ(hardware.kind, entry.hardware.kind) << entry.name;
    EXPECT_EQ(hardware.ega_memory_kb, entry.hardware.ega_memory_kb) << entry.name;
  }
  EXPECT_EQ(hosted::AdapterNames(), "cga mcga ega ega64 egamono vga herc att pc3270 none");
  // Names are matched exactly: the user's spelling is not guessed at.
  for (const char* other : {"VGA", "", "vga ", "ega256"})
    EXPECT_FALSE(hosted::AdapterNamed(other).has_value()) << other;
}

TEST(Adapters, TheRunnersHelpListsTheTable) {
  const std::string help = sim::RunnerUsage();
  const std::string line = help.substr(help.find("--adapter NAME"));
  EXPECT_NE(line.find(hosted::AdapterNames()), std::string::npos) << line.substr(0, 120);
}

}  // namespace
