// The keys typed into the desktop window, in the console's codes:
// characters as typed (SDL's text events already follow the keyboard
// layout), control keys by their key.
#pragma once

#include <SDL.h>

#include "console/graphics_hooks.h"

namespace cirvel::console {
class KeyQueue;
}  // namespace cirvel::console

namespace cirvel::graphics::window {

class WindowKeys : public console::KeySource {
 public:
  void Pump(console::KeyQueue& queue) override;
  void Translate(const SDL_Event& event, console::KeyQueue& queue);

  // The window whose uncovering shows its last frame again; may be null.
  SDL_Window* window = nullptr;

 private:
  Uint64 last_pump_ms_ = 0;
};

}  // namespace cirvel::graphics::window
