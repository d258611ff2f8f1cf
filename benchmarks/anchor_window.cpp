// The bare minimum an SDL2 program does to show a picture: a window of the
// picture's size, software drawing as volgauge does it, then waiting for Esc;
// any other key shows the next picture, as a key shows a drive's figures.
// whole_process.sh measures volgauge against it on the same display.
// --late-ms MS holds each picture back MS before it is drawn: the check that
// frame_probe measures that much later. With VOLGAUGE_START_TRACE=1 it traces
// its start as volgauge does (platform/desktop/start_trace.h).
// usage: anchor_window [--late-ms MS] PICTURE.bmp [NEXT.bmp...]
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/desktop/start_trace.h"

int main(int argc, char** argv) {
  desktop::TraceStart("main");
  int first = 1, late_ms = 0;
  if (argc > 2 && std::strcmp(argv[1], "--late-ms") == 0) {
    late_ms = std::atoi(argv[2]);
    first = 3;
  }
  if (argc <= first) {
    std::fprintf(stderr, "usage: anchor_window [--late-ms MS] PICTURE.bmp [NEXT.bmp...]\n");
    return 2;
  }
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
  desktop::TraceStart("display");
  int shown = first;
  SDL_Surface* picture = SDL_LoadBMP(argv[shown]);
  if (picture == nullptr) return 1;
  desktop::TraceStart("window");
  SDL_Window* window = SDL_CreateWindow("anchor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                        picture->w, picture->h, 0);
  if (window == nullptr) return 1;
  desktop::TraceStart("mapped");
  const auto present = [&] {
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    if (surface == nullptr) return;
    SDL_BlitSurface(picture, nullptr, surface, nullptr);
    SDL_UpdateWindowSurface(window);
  };
  if (late_ms > 0) SDL_Delay(static_cast<Uint32>(late_ms));
  present();
  desktop::TraceStart("first-present");
  desktop::TraceStart("complete");
  SDL_Event event;
  while (SDL_WaitEvent(&event) == 1) {
    if (event.type == SDL_QUIT) break;
    if (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_ESCAPE) break;
    if (event.type == SDL_KEYDOWN && shown + 1 < argc) {
      SDL_Surface* next = SDL_LoadBMP(argv[++shown]);
      if (next == nullptr) return 1;
      SDL_FreeSurface(picture);
      picture = next;
      if (late_ms > 0) SDL_Delay(static_cast<Uint32>(late_ms));
      present();
    }
    if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_EXPOSED) present();
  }
  return 0;
}
