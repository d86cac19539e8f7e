/*
 * A fixed table indexed by mode number fills in a window's device description; separate arithmetic
 * picks the whole enlargement that fits a display.
 */
#include "graphics/window/modes.h"

#include <algorithm>

#include "graphics/core/device.h"
#include "graphics/core/device_kinds.h"
#include "graphics/core/palette.h"

namespace cirvel::graphics::window {

namespace {

struct WindowMode {
  int width, height;
  // Equal to StandardYasp for square pixels, smaller for tall ones.
  std::uint16_t xasp;
  int colours;
};
// A row's position is its mode number, so reordering rows renumbers the modes.
constexpr WindowMode WindowModes[] = {
    {640, 350, 7750, 16},
    {640, 480, core::StandardYasp, 16},
    {800, 600, core::StandardYasp, 16},
    {1024, 768, core::StandardYasp, 16},
    {320, 200, 8333, 4},
    {640, 200, 4167, 2},
};
constexpr std::int16_t WindowModeCount = 6;

core::PaletteType PaletteOf(int colours) {
  if (colours == 4) return core::FourColourPalette();
  if (colours == 2) return core::TwoColourPalette();
  return core::DefaultPalette();
}

}  // namespace

// A rejected mode leaves `info` untouched.
bool WindowModeInfo(std::int16_t mode, core::DeviceInfo& info) {
  if (mode < 0 || mode >= WindowModeCount) return false;
  const WindowMode& m = WindowModes[mode];
  info.device = core::WindowDevice;
  info.mode = mode;
  info.width = m.width;
  info.height = m.height;
  info.xasp = m.xasp;
  info.palette = PaletteOf(m.colours);
  return true;
}

int WindowScale(int width, int height, int display_width, int display_height) {
  if (width <= 0 || height <= 0) return 1;
  // The tighter side decides: 640x480 on 1920x1080 gives min(3, 2) = 2. A display smaller than the
  // window gives 0, raised to 1.
  return std::max(1, std::min(display_width / width, display_height / height));
}

}  // namespace cirvel::graphics::window
