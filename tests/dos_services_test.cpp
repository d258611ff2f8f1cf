// The DOS and PC services over the simulated PC.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/dos.h"
#include "tests/sim_fixture.h"

namespace {

std::string Text(const ShortString& s) { return std::string(s.chars, s.length); }

// Each case is a run of its own that starts in C:\UTIL, so a drive selected by one case does not
// carry over to the next.
TEST(DosServices, ChangeDirectoryRules) {
  const struct {
    const char* path;
    int16_t result;
    const char* after;  // the current directory afterwards
  } cases[] = {
      {"D:", 0, "D:\\"},                  // a bare drive only selects it
      {"d:", 0, "D:\\"},
      {"Q:", 15, "C:\\UTIL"},             // DOS does not accept the drive
      {"D:\\WORK", 0, "D:\\WORK"},        // the drive stays selected, then the path
      {"D:\\NOPE", 3, "D:\\"},            // selected even though the path fails
      {"C:\\", 0, "C:\\"},
      {"\\", 0, "C:\\"},
      {"..", 0, "C:\\"},
      {"BIN", 0, "C:\\UTIL\\BIN"},
      {"Q:\\X", 15, "C:\\UTIL"},
      {"@:", 3, "C:\\UTIL"},              // not a letter: the whole text is a path
  };
  for (const auto& c : cases) {
    // No case expects -99, so a routine that never set the result would fail the test.
    int16_t result = -99;
    std::string after;
    test::RunRoutine("--drive C=1,1 --drive D=1,1 --cwd C:\\UTIL --dir C:\\UTIL\\BIN --dir D:\\WORK",
                     [&] {
                       result = ChangeDirectory(Str(c.path));
                       after = Text(CurrentDirectory());
                     });
    EXPECT_EQ(result, c.result) << c.path;
    EXPECT_EQ(after, c.after) << c.path;
  }
}

// Quotes do not hold words together here: "two words" comes back as parameters 2 and 3, without
// the quote marks.
TEST(DosServices, ParametersAreRunsAboveTheBlank) {
  std::vector<std::string> words;
  uint16_t count = 0;
  test::RunRoutine("-- d:\\x  \"two words\" last", [&] {
    count = CommandLineParameterCount();
    // The loop goes one past each end: with 4 parameters it asks for 0 to 5, and both 0 and 5 must
    // give an empty text.
    for (uint16_t i = 0; i <= count + 1; ++i) words.push_back(Text(CommandLineParameter(i)));
  });
  EXPECT_EQ(count, 4);
  EXPECT_EQ(words, (std::vector<std::string>{"", "d:\\x", "two", "words", "last", ""}));
}

// The first of two PATH entries wins, the case of the name does not matter, and PAT must not match
// PATH by its beginning. The long name has 35 characters and finds the entry whose name is its
// first 31.
TEST(DosServices, EnvironmentLookup) {
  const std::string pc =
      "--env COMSPEC=C:\\COMMAND.COM --env PATH=C:\\DOS --env PATH=C:\\SECOND --env "
      "ABCDEFGHIJKLMNOPQRSTUVWXYZ01234=cut --env PATHX=no";
  const struct {
    const char* name;
    const char* value;
  } cases[] = {{"PATH", "C:\\DOS"},
               {"path", "C:\\DOS"},
               {"PAT", ""},
               {"ABCDEFGHIJKLMNOPQRSTUVWXYZ012345678", "cut"},  // cut to 31
               {"MISSING", ""}};
  for (const auto& c : cases) {
    std::string value;
    test::RunRoutine(pc, [&] { value = Text(EnvironmentValue(Str(c.name))); });
    EXPECT_EQ(value, c.value) << c.name;
  }
}

// A backslash is put between a list entry and the name unless the entry already ends in one or in
// a colon. The empty entry in "C:\NONE;;D:\" must be skipped: taken as "\F.TXT" it would find the
// file in the root of C: before D: is tried.
TEST(DosServices, FileSearchAlongAList) {
  const std::string pc = "--drive C=1,1 --drive D=1,1 --file C:\\A\\F.TXT --file D:\\F.TXT "
                         "--file C:\\F.TXT --dir C:\\B\\F.TXT";
  const struct {
    const char* cwd;
    const char* list;
    const char* found;
  } cases[] = {
      {"C:\\", "C:\\A", "F.TXT"},          // the bare name first
      {"C:\\B", "C:\\B;C:\\A", "C:\\A\\F.TXT"},  // a directory of that name is passed over
      {"C:\\B", "D:", "D:F.TXT"},          // no "\" after a ":"
      {"C:\\B", "C:\\A\\", "C:\\A\\F.TXT"},
      {"C:\\B", "C:\\NONE;;D:\\", "D:\\F.TXT"},
      {"C:\\B", "", ""},
  };
  for (const auto& c : cases) {
    std::string found;
    test::RunRoutine(pc + " --cwd " + c.cwd,
                     [&] { found = Text(SearchFile(Str("F.TXT"), Str(c.list))); });
    EXPECT_EQ(found, c.found) << c.cwd << " " << c.list;
  }
}

TEST(DosServices, KeysWithoutACharacterComeAsZeroThenTheScanCode) {
  std::vector<int> codes;
  test::RunRoutine("--keys \"a Up scan:200 0x00 Esc\"", [&] {
    // Five keys give eight codes: a and Esc one each, the other three two each.
    for (int i = 0; i < 8; ++i) codes.push_back(ReadKey());
  });
  // The code 0 itself counts as a key without a character, scan code 0.
  EXPECT_EQ(codes, (std::vector<int>{'a', 0, 72, 0, 200, 0, 0, 27}));
}

TEST(DosServices, UpperCaseOnlyChangesAToZ) {
  std::string out;
  test::RunRoutine("", [&] {
    // The characters just outside both letter ranges (@ [ ` {) catch a bound that is off by one,
    // and \xE4 is a byte above 127, negative where char is signed.
    for (char c : std::string("az@[`{AZ09\xE4")) out += UpperCase(c);
  });
  EXPECT_EQ(out, "AZ@[`{AZ09\xE4");
}

// The PC's timer divides about 1193180 Hz by a 16-bit number: 19 Hz needs 62799, which fits, while
// 18 Hz would need over 65535. The refused tone and the zero delay must leave no entry in the
// sound record.
TEST(DosServices, SpeakerIgnoresFrequenciesOf18HzOrLessAndZeroDelays) {
  const auto record = test::RunRoutine("", [] {
    ToneOn(18);
    ToneOn(19);
    Delay(0);
    Delay(7);
    ToneOff();
  });
  EXPECT_EQ(record.sound, (std::vector<std::string>{"on 19", "delay 7", "off"}));
}

TEST(DosServices, ConsoleAndEndOfProgram) {
  const auto record = test::RunRoutine("", [] {
    ConsoleWrite(Str("a"));
    ConsoleWriteLine(Str("b"));
    EndProgram(42);
  });
  EXPECT_EQ(record.console, "ab\r\n");
  EXPECT_EQ(record.exit_code, 42);
}

// With bit 0 set, the count is bits 6 and 7 plus one: 0x0081 holds 2 there and gives 3. With bit 0
// clear the answer is 2, as 0xFF3E shows with its other bits set.
TEST(DosServices, FloppyCountFromTheEquipmentWord) {
  const struct {
    uint16_t word;
    uint8_t count;
  } cases[] = {{0x0000, 2}, {0x0001, 1}, {0x0041, 2}, {0x0081, 3}, {0x00C1, 4}, {0xFF3E, 2}};
  for (const auto& c : cases) {
    uint8_t count = 0;
    test::RunRoutine("--equipment " + std::to_string(c.word), [&] { count = FloppyCount(); });
    EXPECT_EQ(count, c.count) << c.word;
  }
}

}  // namespace
