// The text of every result code. A code whose text names a file gets the
// driver's or the font's file name in parentheses.
#include "platform/graphics.h"
#include "platform/graphics/graphics_state.h"

namespace {

// Selects which remembered file name, if either, GraphErrorMsg puts in parentheses after the text.
enum class FileNamed : uint8_t { None, Driver, Font };

struct Message {
  int16_t code;
  const char* text;
  FileNamed file;
};

constexpr Message Messages[] = {
    {grOk, "No error", FileNamed::None},
    {-1, "(BGI) graphics not installed", FileNamed::None},
    {NoAdapterDetected, "Graphics hardware not detected", FileNamed::None},
    {DriverNotRegistered, "Device driver file not found", FileNamed::Driver},
    {DriverImageInvalid, "Invalid device driver file", FileNamed::Driver},
    {NoMemoryForMode, "Not enough memory to load driver", FileNamed::None},
    {-6, "Out of memory in scan fill", FileNamed::None},
    {-7, "Out of memory in flood fill", FileNamed::None},
    {FontNotRegistered, "Font file not found", FileNamed::Font},
    {-9, "Not enough memory to load font", FileNamed::None},
    {ModeNotOffered, "Invalid graphics mode for selected driver", FileNamed::None},
    {RegistrationsFull, "Graphics error", FileNamed::None},
    {-12, "Graphics I/O error", FileNamed::None},
    {FontImageInvalid, "Invalid font file", FileNamed::Font},
    {FontNumberUnknown, "Invalid font number", FileNamed::None},
    {-18, "Invalid version", FileNamed::None},
};

}  // namespace

ShortString GraphErrorMsg(int16_t code) {
  const GraphicsState& g = Graphics();
  for (const Message& message : Messages) {
    if (message.code != code) continue;
    ShortString text = Str(message.text);
    if (message.file != FileNamed::None) {
      Append(text, " (");
      Append(text, message.file == FileNamed::Driver ? g.driver_file_name : g.font_file_name);
      Append(text, ")");
    }
    return text;
  }
  // A code missing from the table, such as -15, still gets a usable text because its number is
  // shown: "Graphics error (-15)".
  ShortString text = Str("Graphics error (");
  Append(text, DecimalText(code));
  Append(text, ")");
  return text;
}
