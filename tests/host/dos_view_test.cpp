/*
 * Exercises DosView over a temporary tree that SetUp builds and TearDown removes. View maps C: and
 * D: to two of its directories and takes the start directory as an argument. The views change the
 * working directory of the whole process, so the fixture saves it and puts it back.
 */
#include "platform/host/dos_view.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

// Two drives over a temporary tree: C: with Util/Bin and a file, D: empty.
class DosViewTest : public testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/volgauge-dos-XXXXXX";
    // mkdtemp replaces the X's in place, which is why the pattern is a writable array.
    root_ = mkdtemp(pattern);
    fs::create_directories(root_ + "/c/Util/Bin");
    fs::create_directories(root_ + "/d");
    std::ofstream(root_ + "/c/Util/VOLGAUGE.DOC") << "x";
    saved_cwd_ = fs::current_path();
  }
  void TearDown() override {
    // Leaves the tree before deleting it, so that the process does not stay in a removed
    // directory.
    fs::current_path(saved_cwd_);
    fs::remove_all(root_);
  }
  host::DosView View(const std::string& cwd) {
    return host::DosView({{'C', root_ + "/c"}, {'D', root_ + "/d"}}, cwd);
  }
  std::string root_;
  fs::path saved_cwd_;
};

TEST_F(DosViewTest, TheStartDirectoryIsItsDriveAndPathBelowIt) {
  const host::DosView dos = View(root_ + "/c/Util/Bin");
  EXPECT_EQ(dos.CurrentDrive(), 'C');
  // 0 means the current drive. The result has neither drive nor leading backslash, and keeps the
  // host's spelling.
  EXPECT_EQ(dos.DosDirectory(0), "Util\\Bin");
  EXPECT_EQ(dos.DosDirectory('D'), "");
}

TEST_F(DosViewTest, ChangeDirectoryFollowsDosRules) {
  host::DosView dos = View(root_ + "/c");
  const struct {
    const char* path;
    int16_t result;
    const char* c_after;
  } steps[] = {
      {"UTIL", 0, "Util"},          {"bin", 0, "Util\\Bin"},     {"..", 0, "Util"},
      {"\\", 0, ""},                {"util\\..\\..\\UTIL", 0, "Util"}, {"C:\\UTIL\\BIN", 0, "Util\\Bin"},
      {"NOWHERE", 3, "Util\\Bin"},  {"\\UTIL\\VOLGAUGE.DOC", 3, "Util\\Bin"},
      {"D:\\", 0, "Util\\Bin"},     {"Q:\\", 3, "Util\\Bin"},
  };
  // The steps build on each other: "bin" works only because "UTIL" came before. Failures return 3,
  // DOS's "path not found", and leave the directory alone.
  for (const auto& step : steps) {
    EXPECT_EQ(dos.ChangeDirectory(step.path), step.result) << step.path;
    EXPECT_EQ(dos.DosDirectory('C'), step.c_after) << step.path;
  }
  // "D:\\" succeeded above but set only D:'s own directory; the process moves there once
  // SelectDrive is called.
  EXPECT_EQ(fs::current_path(), fs::path(root_ + "/c/Util/Bin"));
  dos.SelectDrive('D');
  EXPECT_EQ(fs::current_path(), fs::path(root_ + "/d"));
}

TEST_F(DosViewTest, FileAttributesTellFilesFromDirectories) {
  const host::DosView dos = View(root_ + "/c");
  uint16_t attributes = 0;
  EXPECT_EQ(dos.FileAttributes("c:\\util\\volgauge.doc", attributes), 0);
  // DOS attribute bits: 0x20 is archive, 0x10 below is directory.
  EXPECT_EQ(attributes, 0x20);
  EXPECT_EQ(dos.FileAttributes("UTIL", attributes), 0);
  EXPECT_EQ(attributes, 0x10);
  EXPECT_EQ(dos.FileAttributes("UTIL\\NONE.DOC", attributes), 2);
  // A drive's root gives 2, "file not found", although it exists.
  EXPECT_EQ(dos.FileAttributes("C:\\", attributes), 2);
}

TEST_F(DosViewTest, TheHostPathBecomesADosSearchList) {
  const host::DosView dos = View(root_ + "/c");
  const std::string path = root_ + "/c/Util:relative:" + root_ + "/d:/outside/all:" + root_ +
                           "/c/Util/:" + root_ + "/c/missing";
  // Dropped are the relative entry, the one outside both drives, the repeat of Util with a
  // trailing slash, and the missing directory.
  EXPECT_EQ(dos.DosSearchList(path), "C:\\Util;D:\\");
}

TEST_F(DosViewTest, AStartDirectoryLongerThanDosKeepsComesBackExactly) {
  std::string deep = root_ + "/c";
  // Eight levels of 31 characters add 248, far beyond the 79 kept below.
  for (int i = 0; i < 8; ++i) deep += "/a-rather-long-directory-name-" + std::to_string(i);
  fs::create_directories(deep);
  host::DosView dos = View(deep);
  const std::string seen = ("C:\\" + dos.DosDirectory(0)).substr(0, 79);  // as the program keeps it
  ASSERT_EQ(dos.ChangeDirectory("C:\\"), 0);
  // The cut text no longer spells the whole path, yet it must lead back to the full directory.
  EXPECT_EQ(dos.ChangeDirectory(seen), 0);
  EXPECT_EQ(fs::current_path(), fs::path(deep));
}

TEST_F(DosViewTest, AStartDirectoryOutsideEveryDriveIsRestoredToo) {
  fs::create_directories(root_ + "/elsewhere");
  host::DosView dos = View(root_ + "/elsewhere");
  EXPECT_EQ(dos.CurrentDrive(), 'C');
  ASSERT_EQ(dos.ChangeDirectory("UTIL"), 0);
  // Here "C:\\" leads back to the start directory, not to the directory C: is mapped to.
  EXPECT_EQ(dos.ChangeDirectory("C:\\"), 0);
  EXPECT_EQ(fs::current_path(), fs::path(root_ + "/elsewhere"));
}

}  // namespace
