// As a file of the graphics layer: nothing below calls up.
#include "ui/panel.h"
