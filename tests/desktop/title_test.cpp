#include "platform/desktop/title.h"

#include <gtest/gtest.h>

namespace {

PassShown Shown(char label, uint8_t drive, bool readable, int used, int free) {
  PassShown pass;
  pass.label = label;
  pass.drive = drive;
  pass.readable = readable;
  pass.used_percent = used;
  pass.free_percent = free;
  return pass;
}

TEST(Title, NamesTheDriveItsDirectoryAndTheSharesOnScreen) {
  const struct {
    PassShown pass;
    char letter;
    std::string directory, want;
  } cases[] = {
      {Shown('D', 4, true, 63, 37), 'D', "/home", "VolGauge - D: /home - 63% used, 37% free"},
      {Shown('C', 3, true, 0, 100), 'C', "/", "VolGauge - C: / - 0% used, 100% free"},
      {Shown('C', 3, true, 100, 0), 'C', "/", "VolGauge - C: / - 100% used, 0% free"},
      // The at sign: the title names the current drive's own letter.
      {Shown('@', 0, true, 50, 50), 'E', "/mnt/usb",
       "VolGauge - E: /mnt/usb - 50% used, 50% free"},
      // Shares as the screen shows them, even when the drive changed under the queries.
      {Shown('D', 4, true, 101, -1), 'D', "/srv", "VolGauge - D: /srv - 101% used, -1% free"},
      // The missing-disk message: nothing but the program's name.
      {Shown('E', 5, false, 0, 0), 'E', "/gone", "VolGauge"},
      {Shown('[', 27, false, 0, 0), '[', "", "VolGauge"},
      // Host names are bytes: UTF-8 passes, anything else does not reach the title.
      {Shown('D', 4, true, 1, 99), 'D', "/media/Gr\xC3\xBC\xC3\x9F" "e",
       "VolGauge - D: /media/Gr\xC3\xBC\xC3\x9F" "e - 1% used, 99% free"},
      {Shown('D', 4, true, 1, 99), 'D', "/media/\xFF\xC3",
       "VolGauge - D: /media/\xEF\xBF\xBD\xEF\xBF\xBD - 1% used, 99% free"},
      {Shown('D', 4, true, 1, 99), 'D', "/a\nb\tc", "VolGauge - D: /a?b?c - 1% used, 99% free"},
      // An overlong encoding and a surrogate are not UTF-8 either.
      {Shown('D', 4, true, 1, 99), 'D', "/\xC0\xAF\xED\xA0\x80",
       "VolGauge - D: /\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"
       "\xEF\xBF\xBD\xEF\xBF\xBD - 1% used, 99% free"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(desktop::PassTitle(c.pass, c.letter, c.directory), c.want) << c.directory;
}

}  // namespace
