// The desktop window: SDL2 shows the framebuffer, enlarged by a whole
// factor on large displays, and its keys reach the console.
#pragma once

#include <cstdint>
#include <memory>

namespace cirvel::graphics::core {
class Device;
}  // namespace cirvel::graphics::core

namespace cirvel::graphics::window {

// What a window shows on the screen, for the window's own checks; the
// devices OpenWindowDevice opens are ShownWindows.
class ShownWindow {
 public:
  // The colour (0xRRGGBB) at a framebuffer pixel; false outside it.
  virtual bool ShownPixel(int x, int y, std::uint32_t& rgb) const = 0;
  // The window's size in screen pixels.
  virtual void ShownSize(int& width, int& height) const = 0;

 protected:
  ~ShownWindow() = default;
};

// Opens the window in one of its modes (graphics/window/modes.h); null when the mode
// does not exist or no window can be made.
std::unique_ptr<core::Device> OpenWindowDevice(std::int16_t mode, bool any_video_driver = false);

}  // namespace cirvel::graphics::window
