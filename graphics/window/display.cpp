#include "graphics/window/display.h"

#include <SDL.h>

#include <cstdlib>
#include <string>
#include <string_view>

namespace cirvel::graphics::window {

namespace {

// SDL would otherwise take over Ctrl-C, which belongs to the console.
void StartVideo() { SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1"); }

}  // namespace

// Once a window has been made SDL's video stays up for the rest of the
// process: shutting it down unloads the display libraries it loaded, which
// leaves their allocations behind, and a restart would only load them again.
bool KeepVideo() {
  static bool kept = false;
  if (kept) return true;
  StartVideo();
  kept = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
  return kept;
}

bool IsDisplayDriver(const char* name) {
  if (!name) return false;
  std::string_view driver(name);
  return driver == "x11" || driver == "wayland";
}

bool DisplayAddressed() {
  return std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY") || std::getenv("SDL_VIDEODRIVER");
}

bool ProbeDisplay(int& width, int& height) {
  if (!DisplayAddressed()) return false;
  StartVideo();
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
  bool display = IsDisplayDriver(SDL_GetCurrentVideoDriver());
  SDL_Rect bounds{};
  if (display && SDL_GetDisplayUsableBounds(0, &bounds) == 0) {
    width = bounds.w;
    height = bounds.h;
  }
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  return display;
}

}  // namespace cirvel::graphics::window
