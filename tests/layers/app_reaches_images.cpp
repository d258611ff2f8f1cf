// As a file of app/: the built-in images are registered by name, not by their bytes.
#include "platform/graphics/images/images.h"
