#include "platform/graphics/graphics_state.h"

#include "platform/graphics.h"

namespace {
GraphicsState state;
}

GraphicsState& Graphics() { return state; }

void ResetGraphicsState() { state = GraphicsState{}; }

uint8_t ModeColour(uint16_t colour) {
  // 2-colour modes draw every non-zero colour in the foreground; the others
  // keep the low bits they have planes for.
  switch (state.mode.max_colour) {
    case 1:
      return colour != 0 ? 1 : 0;
    case 3:
      return static_cast<uint8_t>(colour & 3);
    default:
      return static_cast<uint8_t>(colour & 15);
  }
}
