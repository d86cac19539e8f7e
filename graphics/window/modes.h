// The desktop window's modes: each one's size, pixel shape and palette, and
// the whole factor a window is enlarged by on a large display.
#pragma once

#include <cstdint>

namespace cirvel::graphics::core {
struct DeviceInfo;
}  // namespace cirvel::graphics::core

namespace cirvel::graphics::window {

// The size, xasp and palette of a window mode; false for no such mode.
bool WindowModeInfo(std::int16_t mode, core::DeviceInfo& info);

// The whole factor by which a window of that size is enlarged on a display.
int WindowScale(int width, int height, int display_width, int display_height);

}  // namespace cirvel::graphics::window
