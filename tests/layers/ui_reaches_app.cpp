// As a file of ui/: the program above it is out of reach.
#include "app/main_screen.h"
