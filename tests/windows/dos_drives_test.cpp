// The Windows machine's DOS view, under Wine, in the folders run_wine.sh lays
// out: F: holds ONE\TWO, ONE\NOTE.TXT and a folder path longer than DOS shows
// (LONG); G: is a letter whose folder is gone; Q: is no drive; A:, with
// VG_DISKETTE_A set, a diskette drive. The program starts in F:\.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "platform/windows/dos_drives.h"

namespace {

using windows::DosDrives;

// Its 108 characters leave room to keep only the first 79 and still lose part of a folder name.
const wchar_t* const LongFolder =
    L"F:\\a folder with a name long enough\\and another one below it\\so that the whole path\\is "
    L"longer than DOS shows";

// Asks Windows itself, so a test can tell the process's directory from the one DosDrives reports;
// the two part when a drive other than F: is current.
std::wstring ProcessDirectory() {
  wchar_t cwd[1024] = L"";
  GetCurrentDirectoryW(1024, cwd);
  return cwd;
}

class DosDrivesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(SetCurrentDirectoryW(L"F:\\")) << "the fixture's F: is missing";
    // Windows keeps a drive's own directory in a hidden variable named like this. Removing it
    // makes Z: start from its root, whatever an earlier test left there.
    SetEnvironmentVariableW(L"=Z:", nullptr);
  }
};

TEST_F(DosDrivesTest, EachDriveKeepsItsOwnDirectoryAndSelectingOneTouchesNone) {
  DosDrives dos;
  EXPECT_EQ(dos.CurrentDrive(), 'F');
  EXPECT_EQ(dos.ChangeDirectory("Z:usr"), 0);  // relative to Z:'s own directory
  EXPECT_EQ(dos.DosDirectory('Z'), "usr");
  EXPECT_EQ(dos.CurrentDrive(), 'F');
  // A change on a drive that isn't current must leave the process where it was.
  EXPECT_EQ(ProcessDirectory(), L"F:\\");
  EXPECT_EQ(dos.ChangeDirectory("ONE"), 0);
  EXPECT_EQ(dos.DosDirectory(0), "ONE");
  EXPECT_EQ(ProcessDirectory(), L"F:\\ONE");
  dos.SelectDrive('Z');
  EXPECT_EQ(dos.CurrentDrive(), 'Z');
  EXPECT_EQ(dos.DosDirectory(0), "usr");
  EXPECT_EQ(dos.DosDirectory('F'), "ONE");
  EXPECT_EQ(ProcessDirectory(), L"F:\\ONE") << "selecting a drive waits for none";
  // Q: is no drive, so the selection is ignored and Z: stays current.
  dos.SelectDrive('Q');
  EXPECT_EQ(dos.CurrentDrive(), 'Z');
  EXPECT_EQ(dos.DosDirectory('Q'), "");
}

TEST_F(DosDrivesTest, ChangingDirectoryFollowsDosRules) {
  DosDrives dos;
  // The order matters: each path starts from where the one before left F:. From ONE,
  // "..\ONE\.\TWO" goes up to the root, into ONE, stays there, then enters TWO. A refused path
  // gives 3, path not found, and must leave ONE in place; "F:" alone names no folder and changes
  // nothing.
  const struct {
    const char* path;
    int16_t result;
    const char* then;  // F:'s directory afterwards
  } cases[] = {
      {"ONE\\TWO", 0, "ONE\\TWO"},     {"..", 0, "ONE"},          {"..\\ONE\\.\\TWO", 0, "ONE\\TWO"},
      {"\\", 0, ""},                   {"one/two", 0, "one\\two"}, {"F:\\ONE", 0, "ONE"},
      {"NOTE.TXT", 3, "ONE"},          {"NONE", 3, "ONE"},        {"Q:\\", 3, "ONE"},
      {"G:\\", 3, "ONE"},              {"F:", 0, "ONE"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(dos.ChangeDirectory(c.path), c.result) << c.path;
    EXPECT_EQ(dos.DosDirectory('F'), c.then) << c.path;
  }
}

TEST_F(DosDrivesTest, TheStartDirectoryComesBackExactlyHoweverLong) {
  ASSERT_TRUE(SetCurrentDirectoryW(LongFolder)) << "the fixture's long folder is missing";
  DosDrives dos;
  const std::string start = std::string("F:\\") + dos.DosDirectory(0);
  ASSERT_GT(start.size(), 79u);
  // In LongFolder the 79th character falls inside the third folder name, so this text names no
  // real folder and can only work if DosDrives remembers its start.
  const std::string kept = start.substr(0, 79);  // what the program keeps of it
  EXPECT_EQ(dos.ChangeDirectory("F:\\ONE"), 0);
  // Leaving F: and coming back shows that the remembered start outlasts both a directory change
  // and a drive change.
  dos.SelectDrive('Z');
  dos.SelectDrive('F');
  EXPECT_EQ(dos.ChangeDirectory(kept), 0);
  EXPECT_EQ(ProcessDirectory(), LongFolder);
  EXPECT_EQ(dos.ChangeDirectory(kept.substr(0, 70)), 3) << "only the start's own text is special";
}

TEST_F(DosDrivesTest, FileAttributesAsDosReportsThem) {
  DosDrives dos;
  // 2 means the folder exists but the name in it doesn't; 3 means the folder or the drive itself
  // is missing.
  const struct {
    const char* path;
    int16_t result;
    uint16_t directory;
  } cases[] = {
      {"F:\\ONE\\NOTE.TXT", 0, 0},  {"ONE\\note.txt", 0, 0},  {"F:\\ONE", 0, 0x10},
      {"F:\\ONE\\NONE.TXT", 2, 0},  {"F:\\NONE\\X.TXT", 3, 0}, {"Q:\\X.TXT", 3, 0},
  };
  for (const auto& c : cases) {
    // With every bit set beforehand, a success that stores nothing fails the mask check below.
    uint16_t attributes = 0xFFFF;
    EXPECT_EQ(dos.FileAttributes(c.path, attributes), c.result) << c.path;
    if (c.result == 0) {
      // Only the directory bit (0x10) and the volume label bit (0x08) are compared, as others,
      // such as archive, depend on the host's file.
      EXPECT_EQ(attributes & 0x18, c.directory) << c.path;
    }
  }
}

TEST_F(DosDrivesTest, DrivesThatCannotBeReadGiveMinusOne) {
  DosDrives dos;
  // G: still counts as a drive although its folder is gone; only reading its space fails.
  EXPECT_TRUE(DosDrives::HasDrive('G'));
  for (char letter : {'G', 'Q'}) {
    const auto space = dos.Space(letter);
    EXPECT_EQ(space.size, -1) << letter;
    EXPECT_EQ(space.free, -1) << letter;
  }
  ULARGE_INTEGER caller_free{}, total{}, all_free{};
  ASSERT_TRUE(GetDiskFreeSpaceExW(L"D:\\", &caller_free, &total, &all_free));
  EXPECT_EQ(dos.Space('D').size, static_cast<int64_t>(total.QuadPart));
  // Free space is what the caller may use, which a quota can make smaller than all_free.
  EXPECT_EQ(dos.Space('D').free, static_cast<int64_t>(caller_free.QuadPart));
  // run_wine.sh makes A: a diskette drive before it runs these tests.
  const bool diskette = GetEnvironmentVariableW(L"VG_DISKETTE_A", nullptr, 0) != 0;
  // Bit 0 says diskette drives are present and bits 6 and 7 hold their number less one, so a
  // single drive gives 0x0001.
  EXPECT_EQ(dos.EquipmentWord(), diskette ? 0x0001 : 0x0000);
}

TEST_F(DosDrivesTest, TheEnvironmentHasDosNamesAndNoDriveDirectories) {
  // The name must come back in capitals, while the value keeps its case.
  SetEnvironmentVariableW(L"Vg_Mixed", L"Stays as it is");
  bool found = false;
  for (const auto& entry : DosDrives::Environment()) {
    // Entries starting with '=' are Windows' own records of drive directories.
    EXPECT_NE(entry[0], '=') << entry;
    if (entry == "VG_MIXED=Stays as it is") found = true;
  }
  EXPECT_TRUE(found);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
