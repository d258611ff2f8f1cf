// As a file of app/: only machines may swap a built-in image.
#include "platform/built_in_images.h"
