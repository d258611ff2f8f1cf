// As a file of ui/: the graphics layer's private state must stay out of reach.
#include "platform/graphics/graphics_state.h"
