// Compiles as a file of ui/: the public headers of the layers below it.
#include "platform/dos.h"
#include "platform/graphics.h"
#include "platform/notes_to_machine.h"
#include "ui/colours.h"
#include "ui/layout.h"

int16_t ProbeWidth() { return GetMaxX(); }
