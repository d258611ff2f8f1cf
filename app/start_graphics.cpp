#include "app/start_graphics.h"

#include "platform/dos.h"
#include "platform/graphics.h"
#include "platform/graphics/images/images.h"

namespace {
constexpr uint8_t FailureExitCode = 1;

struct BuiltInDriver {
  const DriverImage* image;
  const char* failure_word;
};
}  // namespace

void GraphicsFailure(const ShortString& image_word) {
  ShortString line = image_word;
  Append(line, ':');
  Append(line, GraphErrorMsg(GraphResult()));
  ConsoleWriteLine(line);
  EndProgram(FailureExitCode);
}

void StartGraphics() {
  const BuiltInDriver drivers[] = {
      {&CgaDriverImage, "CGA"},  {&EgaVgaDriverImage, "EGA/VGA"}, {&HercDriverImage, "Herc"},
      {&AttDriverImage, "AT&T"}, {&Pc3270DriverImage, "PC 3270"},
  };
  for (const BuiltInDriver& driver : drivers)
    if (RegisterBGIdriver(driver.image->bytes) < 0) GraphicsFailure(Str(driver.failure_word));
  if (RegisterBGIfont(SmallFontImage.bytes) < 0) GraphicsFailure(Str("Small"));

  int16_t driver = Detect;
  int16_t mode = 0;
  InitGraph(driver, mode, Str(""));
  const int16_t code = GraphResult();
  if (code != grOk) {
    ShortString line = Str("Graphics Error:  ");
    Append(line, GraphErrorMsg(code));
    ConsoleWriteLine(line);
    EndProgram(FailureExitCode);
  }
  SetTextStyle(SmallFont, HorizDir, 4);
}
