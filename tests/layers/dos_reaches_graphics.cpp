// As a file of the DOS layer: it does not depend on the graphics layer.
#include "platform/graphics.h"
