// As a file of ui/: the seam is the layers' business, not the screen elements'.
#include "platform/machine.h"
