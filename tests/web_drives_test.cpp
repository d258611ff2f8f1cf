// The page's DOS view of its drives, built natively: what the module makes of
// what the page hands in, whatever the page hands in.
#include "platform/web/web_drives.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

TEST(WebDrives, TheCurrentDriveIsALetterAToZWhateverTheCurrentDirectorySays) {
  const struct {
    const char* cwd;
    char current;
  } cases[] = {
      {"C:\\", 'C'}, {"d:\\UTIL", 'D'}, {"Z:", 'Z'}, {"A:\\", 'A'},
      // The page refuses these; the module does not count on it.
      {"1:", 'C'}, {"@:\\", 'C'}, {"[:\\", 'C'}, {"\xC3:\\", 'C'}, {":", 'C'}, {"", 'C'},
  };
  for (const auto& c : cases) {
    auto drives = std::make_unique<web::Drives>();
    drives->AddSample('C', true, 0);
    ASSERT_TRUE(drives->AddText(web::TextKind::Cwd, c.cwd, std::strlen(c.cwd)));
    drives->SetUp();
    EXPECT_EQ(drives->Current(), c.current) << c.cwd;
    EXPECT_EQ(drives->LetterOf(0), c.current) << c.cwd;  // the start drive exists
  }
}

}  // namespace
