// Compiles as a file of app/: its own headers and the public ones below it.
#include "app/format_amount.h"
#include "platform/dos.h"
#include "platform/graphics.h"
#include "ui/drive_row.h"

uint8_t ProbeCount() { return FloppyCount(); }
