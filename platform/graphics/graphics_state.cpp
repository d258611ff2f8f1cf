/*
 * Holds the one GraphicsState that the graphics calls share.
 */
#include "platform/graphics/graphics_state.h"

#include "platform/graphics.h"

namespace {
GraphicsState state;
}

GraphicsState& Graphics() { return state; }

void ResetGraphicsState() { state = GraphicsState{}; }

