#pragma once
// What happened at a desktop machine's window, as its machine needs to know.
#include "platform/machine.h"

namespace desktop {

struct WindowEvent {
  enum Kind { Key, Click, Close, Break, Wake } kind = Wake;
  KeyPress key;   // Key
  int x = 0;      // Click: the screen pixel under the pointer
  int y = 0;
  bool repeat = false;  // Key: the auto-repeat of a key held down
};

}  // namespace desktop
