#include "platform/graphics.h"
#include "platform/graphics/graphics_state.h"

namespace {

ShortString WithName(const char* message, const ShortString& name) {
  ShortString text = Str(message);
  Append(text, " (");
  Append(text, name);
  Append(text, ")");
  return text;
}

}  // namespace

ShortString GraphErrorMsg(int16_t code) {
  const GraphicsState& g = Graphics();
  switch (code) {
    case grOk: return Str("No error");
    case grNoInitGraph: return Str("(BGI) graphics not installed");
    case grNotDetected: return Str("Graphics hardware not detected");
    case grFileNotFound: return WithName("Device driver file not found", g.driver_file_name);
    case grInvalidDriver: return WithName("Invalid device driver file", g.driver_file_name);
    case grNoLoadMem: return Str("Not enough memory to load driver");
    case grNoScanMem: return Str("Out of memory in scan fill");
    case grNoFloodMem: return Str("Out of memory in flood fill");
    case grFontNotFound: return WithName("Font file not found", g.font_file_name);
    case grNoFontMem: return Str("Not enough memory to load font");
    case grInvalidMode: return Str("Invalid graphics mode for selected driver");
    case grError: return Str("Graphics error");
    case grIOerror: return Str("Graphics I/O error");
    case grInvalidFont: return WithName("Invalid font file", g.font_file_name);
    case grInvalidFontNum: return Str("Invalid font number");
    case grInvalidVersion: return Str("Invalid version");
    default: {
      ShortString text = Str("Graphics error (");
      Append(text, DecimalText(code));
      Append(text, ")");
      return text;
    }
  }
}
