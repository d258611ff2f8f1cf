/*
 * Exercises the DOS picture of host directories: drive letters, a current directory for each
 * drive, error codes and backslash paths over a real temporary tree. The fixture builds that tree
 * before each test and hands DosView its drives, a start directory and the FileCalls through which
 * it asks about files. Directory changes live inside the view, so host results are read from
 * CurrentHostDirectory and not from the process. One test swaps in calls that give drive D: no
 * answer, to count when it is asked at all.
 */
#include "platform/linux/dos_view.h"
#include "platform/linux/file_answers.h"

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
    // mkdtemp fills in the X's in place, so each test gets a directory of its own.
    root_ = mkdtemp(pattern);
    fs::create_directories(root_ + "/c/Util/Bin");
    fs::create_directories(root_ + "/d");
    std::ofstream(root_ + "/c/Util/VOLGAUGE.DOC") << "x";
    saved_cwd_ = fs::current_path();
  }
  void TearDown() override {
    // Leave first, in case the process stands inside the tree that is about to be removed.
    fs::current_path(saved_cwd_);
    fs::remove_all(root_);
  }
  linux_machine::DosView View(const std::string& cwd, linux_machine::FileCalls& calls) {
    return linux_machine::DosView({{'C', root_ + "/c"}, {'D', root_ + "/d"}}, cwd, calls);
  }
  // direct_ belongs to the fixture, so it outlives the views a test makes with it.
  linux_machine::DosView View(const std::string& cwd) { return View(cwd, direct_); }
  linux_machine::DirectFileCalls direct_;
  std::string root_;
  fs::path saved_cwd_;
};

TEST_F(DosViewTest, TheStartDirectoryIsItsDriveAndPathBelowIt) {
  const linux_machine::DosView dos = View(root_ + "/c/Util/Bin");
  EXPECT_EQ(dos.CurrentDrive(), 'C');
  // 0 means the current drive. The text has no leading backslash, and a drive's root is empty.
  EXPECT_EQ(dos.DosDirectory(0), "Util\\Bin");
  EXPECT_EQ(dos.DosDirectory('D'), "");
}

// Each step starts where the one before it ended, so their order matters. A result of 3 is DOS's
// "path not found" and leaves the directory alone. From the root, "util\..\..\UTIL" enters Util,
// returns, stays at the root on the second "..", and enters Util again. "D:\" succeeds without
// moving C:.
TEST_F(DosViewTest, ChangeDirectoryFollowsDosRulesAndLeavesTheProcessWhereItIs) {
  linux_machine::DosView dos = View(root_ + "/c");
  const struct {
    const char* path;
    int16_t result;
    const char* c_after;
  } steps[] = {
      {"UTIL", 0, "Util"},          {"bin", 0, "Util\\Bin"},     {"..", 0, "Util"},
      {"\\", 0, ""},                {"util\\..\\..\\UTIL", 0, "Util"}, {"C:\\UTIL\\BIN", 0, "Util\\Bin"},
      {"NOWHERE", 3, "Util\\Bin"},  {"\\UTIL\\VOLGAUGE.DOC", 3, "Util\\Bin"},
      {"D:\\", 0, "Util\\Bin"},     {"Q:\\", 3, "Util\\Bin"},
      {"1:\\", 3, "Util\\Bin"},     {"\\UTIL\\B?N", 3, "Util\\Bin"},
      {"c:/util", 0, "Util"},
  };
  const fs::path before = fs::current_path();
  for (const auto& step : steps) {
    EXPECT_EQ(dos.ChangeDirectory(step.path), step.result) << step.path;
    EXPECT_EQ(dos.DosDirectory('C'), step.c_after) << step.path;
  }
  EXPECT_EQ(dos.CurrentHostDirectory(), root_ + "/c/Util");
  dos.SelectDrive('D');
  EXPECT_EQ(dos.CurrentHostDirectory(), root_ + "/d");
  EXPECT_EQ(fs::current_path(), before);
}

TEST_F(DosViewTest, FileAttributesTellFilesFromDirectories) {
  linux_machine::DosView dos = View(root_ + "/c");
  uint16_t attributes = 0;
  EXPECT_EQ(dos.FileAttributes("c:\\util\\volgauge.doc", attributes), 0);
  // 0x20 is the DOS archive bit of a plain file and 0x10 the directory bit; a result of 2 is "file
  // not found", which a drive's root gives too.
  EXPECT_EQ(attributes, 0x20);
  EXPECT_EQ(dos.FileAttributes("UTIL", attributes), 0);
  EXPECT_EQ(attributes, 0x10);
  EXPECT_EQ(dos.FileAttributes("UTIL\\NONE.DOC", attributes), 2);
  EXPECT_EQ(dos.FileAttributes("UTIL\\VOLGAUGE.DOC\\X", attributes), 2);
  EXPECT_EQ(dos.FileAttributes("C:\\", attributes), 2);
}

TEST_F(DosViewTest, TheHostPathBecomesADosSearchList) {
  linux_machine::DosView dos = View(root_ + "/c");
  fs::create_symlink(root_ + "/c/Util", root_ + "/d/link");
  // Of the seven entries two survive: the relative, outside and missing ones have no DOS path,
  // while the trailing slash and the link lead to Util, which is already listed.
  const std::string path = root_ + "/c/Util:relative:" + root_ + "/d:/outside/all:" + root_ +
                           "/c/Util/:" + root_ + "/c/missing:" + root_ + "/d/link";
  EXPECT_EQ(dos.DosSearchList(path), "C:\\Util;D:\\");
}

TEST_F(DosViewTest, AStartDirectoryLongerThanDosKeepsComesBackExactly) {
  std::string deep = root_ + "/c";
  for (int i = 0; i < 8; ++i) deep += "/a-rather-long-directory-name-" + std::to_string(i);
  fs::create_directories(deep);
  linux_machine::DosView dos = View(deep);
  // Each of the eight names takes 30 characters, so the cut at 79 falls inside the third one. No
  // such directory exists, and the view must recognise the shortened text as its start directory.
  const std::string seen = ("C:\\" + dos.DosDirectory(0)).substr(0, 79);  // as the program keeps it
  ASSERT_EQ(dos.ChangeDirectory("C:\\"), 0);
  EXPECT_EQ(dos.CurrentHostDirectory(), root_ + "/c");
  EXPECT_EQ(dos.ChangeDirectory(seen), 0);
  EXPECT_EQ(dos.CurrentHostDirectory(), deep);
}

TEST_F(DosViewTest, AStartDirectoryOutsideEveryDriveIsRestoredToo) {
  fs::create_directories(root_ + "/elsewhere");
  linux_machine::DosView dos = View(root_ + "/elsewhere");
  EXPECT_EQ(dos.CurrentDrive(), 'C');
  ASSERT_EQ(dos.ChangeDirectory("UTIL"), 0);
  EXPECT_EQ(dos.CurrentHostDirectory(), root_ + "/c/Util");
  // The program saw this start directory as "C:\", so going back there means the outside directory
  // and not the root of C:.
  EXPECT_EQ(dos.ChangeDirectory("C:\\"), 0);
  EXPECT_EQ(dos.CurrentHostDirectory(), root_ + "/elsewhere");
}

// Drive D:'s filesystem (every path below `stuck`) never answers; C:'s does.
class DriveDStuck final : public linux_machine::FileCalls {
 public:
  explicit DriveDStuck(std::string stuck) : stuck_(std::move(stuck)) {}
  linux_machine::FileAnswer Ask(const linux_machine::FileQuestion& question) override {
    // True for the drive's root and for everything below it, as rfind may match at position 0
    // only.
    if (question.path.rfind(stuck_, 0) == 0) {
      ++asked_of_d;
      return {};
    }
    return direct.Ask(question);
  }
  linux_machine::DirectFileCalls direct;
  int asked_of_d = 0;

 private:
  std::string stuck_;
};

TEST_F(DosViewTest, AStuckDriveIsSelectedAndLeftWithoutAskingIt) {
  DriveDStuck calls(root_ + "/d");
  linux_machine::DosView dos = View(root_ + "/c", calls);
  dos.SelectDrive('D');
  EXPECT_EQ(dos.CurrentDrive(), 'D');
  EXPECT_EQ(dos.DosDirectory(0), "");
  dos.SelectDrive('C');
  EXPECT_EQ(calls.asked_of_d, 0);
  EXPECT_EQ(dos.ChangeDirectory("D:\\ANY"), 3);
  uint16_t attributes = 0;
  EXPECT_EQ(dos.FileAttributes("D:\\VOLGAUGE.DOC", attributes), 2);
  // One question each for the directory change and the attributes; selecting the drive asked
  // nothing.
  EXPECT_EQ(calls.asked_of_d, 2);
  EXPECT_EQ(dos.ChangeDirectory("UTIL"), 0);  // C: still answers
}

TEST_F(DosViewTest, DrivesThatComeAndGoKeepTheCurrentDirectoriesOfThoseThatStay) {
  linux_machine::DosView dos = View(root_ + "/c");
  ASSERT_EQ(dos.ChangeDirectory("UTIL"), 0);
  fs::create_directories(root_ + "/e");
  // The new list replaces the old one whole: D: is dropped because it is not named again, and C:
  // keeps its directory.
  dos.SetDrives({{'C', root_ + "/c"}, {'E', root_ + "/e"}});
  EXPECT_EQ(dos.DosDirectory('C'), "Util");
  EXPECT_FALSE(dos.HasDrive('D'));
  EXPECT_TRUE(dos.HasDrive('E'));
  EXPECT_EQ(dos.ChangeDirectory("D:\\"), 3);
  EXPECT_EQ(dos.ChangeDirectory("E:\\"), 0);
}

}  // namespace
