// As a file of app/: the DOS layer keeps its key state to itself.
#include "platform/dos/keyboard_state.h"
