/*
 * Brings up graphics in a fixed order: drivers and font are registered first, then InitGraph
 * detects the adapter, and the font is selected last. A failure along the way ends the program, so
 * later steps can rely on earlier ones.
 */
#include "app/start_graphics.h"

#include "platform/dos.h"
#include "platform/graphics.h"

namespace {
constexpr uint8_t FailureExitCode = 1;

struct BuiltInDriver {
  BuiltInImage image;
  const char* failure_word;
};
}  // namespace

// Reads GraphResult itself, so no other graphics call may come between the refused registration
// and this one.
void GraphicsFailure(const ShortString& image_word) {
  ShortString line = image_word;
  Append(line, ':');
  Append(line, GraphErrorMsg(GraphResult()));
  ConsoleWriteLine(line);
  EndProgram(FailureExitCode);
}

void StartGraphics() {
  const BuiltInDriver drivers[] = {
      {BuiltInImage::CgaDriver, "CGA"},     {BuiltInImage::EgaVgaDriver, "EGA/VGA"},
      {BuiltInImage::HercDriver, "Herc"},   {BuiltInImage::AttDriver, "AT&T"},
      {BuiltInImage::Pc3270Driver, "PC 3270"},
  };
  for (const BuiltInDriver& driver : drivers)
    if (RegisterBGIdriver(BuiltInImageData(driver.image)) < 0)
      GraphicsFailure(Str(driver.failure_word));
  if (RegisterBGIfont(BuiltInImageData(BuiltInImage::SmallFontFile)) < 0) GraphicsFailure(Str("Small"));

  int16_t driver = Detect;
  int16_t mode = 0;
  InitGraph(driver, mode, Str(""));
  // Reading GraphResult resets the stored error in BGI, so the code is kept for both the test and
  // the message.
  const int16_t code = GraphResult();
  if (code != grOk) {
    ShortString line = Str("Graphics Error:  ");
    Append(line, GraphErrorMsg(code));
    ConsoleWriteLine(line);
    EndProgram(FailureExitCode);
  }
  SetTextStyle(SmallFont, HorizDir, 4);
}
