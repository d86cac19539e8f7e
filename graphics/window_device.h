// The desktop window: SDL2 shows the framebuffer, enlarged by a whole
// factor on large displays, and its keys reach the console.
#pragma once

#include <cstdint>
#include <memory>

#include "device.h"

namespace cirvel::graph {

// True when SDL's video starts with a driver that shows windows to a user
// (x11 or wayland); then `width` and `height` get the display's usable
// area. SDL's offscreen, dummy and KMSDRM drivers do not count.
bool ProbeDisplay(int& width, int& height);

// The video driver name counts as a display.
bool IsDisplayDriver(const char* name);

// The whole factor by which a window of that size is enlarged on a display.
int WindowScale(int width, int height, int display_width, int display_height);

// Opens the window in one of its modes (see detection.h); null when the mode
// does not exist or no window can be made. `any_video_driver` lets a test
// open it under SDL's offscreen driver.
std::unique_ptr<Device> OpenWindowDevice(std::int16_t mode, bool any_video_driver = false);

// The colour (0xRRGGBB) the window shows at a framebuffer pixel, for tests;
// false when `device` is not a window.
bool WindowPixel(Device& device, int x, int y, std::uint32_t& rgb);
// The window's size on the screen, for tests; false when not a window.
bool WindowShownSize(Device& device, int& width, int& height);

// The size, Xasp and palette of a window mode; false for no such mode.
bool WindowModeInfo(std::int16_t mode, DeviceInfo& info);

}  // namespace cirvel::graph
