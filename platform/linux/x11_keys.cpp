/*
 * Filters the raw X events SDL hands over down to Return and keypad Enter, and yields nothing for
 * the rest.
 */
#include "platform/linux/x11_keys.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

namespace linux_machine {

std::optional<X11Enter> X11EnterOf(const SDL_Event& event) {
  if (event.type != SDL_SYSWMEVENT || event.syswm.msg == nullptr ||
      event.syswm.msg->subsystem != SDL_SYSWM_X11)
    return std::nullopt;
  // A copy, because XLookupKeysym takes a non-const pointer.
  XEvent x = event.syswm.msg->msg.x11.event;
  if (x.type != KeyPress && x.type != KeyRelease) return std::nullopt;
  // Index 0 is the unshifted symbol, so holding Shift does not change the match.
  const KeySym sym = XLookupKeysym(&x.xkey, 0);
  if (sym != XK_Return && sym != XK_KP_Enter) return std::nullopt;
  return X11Enter{sym == XK_Return ? 0 : 1, x.type == KeyPress, (x.xkey.state & Mod1Mask) != 0};
}

}  // namespace linux_machine
