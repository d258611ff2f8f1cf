#include "platform/linux/window_icon.h"

#include <SDL.h>

#include <cstddef>

// The bytes of packaging/linux/volgauge-64.bmp (packaging/linux/packaging.cmake writes them).
extern const unsigned char volgauge_window_icon_bmp[];
extern const std::size_t volgauge_window_icon_bmp_size;

namespace linux_machine {

void GiveWindowOurIcon(SDL_Window* window) {
  SDL_RWops* bytes = SDL_RWFromConstMem(volgauge_window_icon_bmp,
                                        static_cast<int>(volgauge_window_icon_bmp_size));
  SDL_Surface* icon = bytes != nullptr ? SDL_LoadBMP_RW(bytes, 1) : nullptr;
  if (icon == nullptr) return;
  // SDL copies it into the window's _NET_WM_ICON.
  SDL_SetWindowIcon(window, icon);
  SDL_FreeSurface(icon);
}

}  // namespace linux_machine
