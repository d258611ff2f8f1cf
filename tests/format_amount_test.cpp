/*
 * Pins the text FormatAmount makes of a number and a suffix: commas between groups of three
 * digits, the number right-aligned in twelve columns, the suffix straight after it. Both tests
 * read the result through one helper that copies it into a std::string; one walks a table of
 * cases, the other overfills the text.
 */
#include "app/format_amount.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

std::string Formatted(int64_t amount, const char* suffix) {
  const ShortString text = FormatAmount(amount, Str(suffix));
  return std::string(text.chars, text.length);
}

struct Case {
  int64_t amount;
  const char* suffix;
  const char* expected;
};

TEST(FormatAmount, GroupsDigitsAndPadsToTwelve) {
  // 1234567 takes nine characters with its commas, so three blanks come first. A minus sign counts
  // towards the twelve, the suffix does not.
  const Case cases[] = {
      {0, "", "           0"},
      {37, "% used.", "          37% used."},
      {100, "% free.", "         100% free."},
      {123, "", "         123"},
      {999, "", "         999"},
      {1000, "", "       1,000"},
      {-123, "", "        -123"},
      {-1234, "", "      -1,234"},
      {-1, " Disk Size.", "          -1 Disk Size."},
      {1234567, "", "   1,234,567"},
      {1457664, " Disk Size.", "   1,457,664 Disk Size."},
      {999999999, "", " 999,999,999"},
      // 13 characters with their commas: no blank in front.
      {1000000000, "", "1,000,000,000"},
      {2147450880, " Disk Size.", "2,147,450,880 Disk Size."},
      {-100000000, "", "-100,000,000"},
      {4294967295, "", "4,294,967,295"},
      {4294967296, "", "4,294,967,296"},
      {-1000000000000000000, "", "-1,000,000,000,000,000,000"},
      {INT64_MAX, "", "9,223,372,036,854,775,807"},
      {INT64_MIN, " bytes free.", "-9,223,372,036,854,775,808 bytes free."},
  };
  for (const Case& c : cases) EXPECT_EQ(Formatted(c.amount, c.suffix), c.expected) << c.amount;
}

TEST(FormatAmount, CutsAt255Characters) {
  // The number takes 12 characters, so 243 of the 300 x's still fit.
  std::string long_suffix(300, 'x');
  EXPECT_EQ(Formatted(5, long_suffix.c_str()).size(), 255u);
}

}  // namespace
