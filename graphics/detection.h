// The real devices and how one is chosen.
//
//   device 1  desktop window (SDL2)
//             mode 0: 640 x 350, tall pixels (xasp 7750)   mode 1: 640 x 480
//             mode 2: 800 x 600     mode 3: 1024 x 768
//             mode 4: 320 x 200, 4 colours (xasp 8333)
//             mode 5: 640 x 200, 2 colours (xasp 4167)
//   device 2  the terminal's pixels (sixel, kitty or iTerm2), as large as the
//             terminal; mode 0: 16 colours, 1: 4 colours, 2: 2 colours
//   device 3  the terminal's characters (braille dots, half blocks on the
//             Linux console, ASCII where the locale is not UTF-8; in the
//             terminal's own colours when NO_COLOR is set); mode 0: 16
//             colours, 1: 4 colours, 2: 2 colours, 3: braille forced, 4: half
//             blocks forced
//
// Device 0 detects: the window when a display is reachable, else the
// terminal's pixels when it speaks a pixel protocol, else its characters.
// Other numbers, and modes a device lacks, fail.
#pragma once

#include <cstdint>

#include "graphics/core/device.h"
#include "graphics/core/device_kinds.h"

namespace cirvel::console {
class GraphicsHooks;
}  // namespace cirvel::console

namespace cirvel::graphics {

// What detection found out about the surroundings.
struct Situation {
  bool display = false;                       // SDL opened with its x11 or wayland video driver
  int display_width = 0, display_height = 0;  // usable area of the display
  bool terminal = false;                      // standard output is a terminal
  core::PixelProtocol known_protocol = core::PixelProtocol::None;  // from the environment
  bool answers_sixel = false;  // the device attributes list sixel graphics
  bool linux_console = false;  // TERM=linux: no braille glyphs
  bool utf8 = true;            // the locale shows more than ASCII
  bool colours = true;         // NO_COLOR is not set
};

struct Decision {
  std::int16_t device = core::NotDetected;  // negative: nothing can open
  std::int16_t mode = 0;
  core::PixelProtocol protocol = core::PixelProtocol::None;
  core::SymbolKind symbols = core::SymbolKind::Braille;
  bool colours = true;  // of the character device
};

// The device that detection opens in a situation.
Decision Detect(const Situation& situation);
// The largest square-pixel window mode that fits a display of that size
// (mode 1, 640 x 480, when none fits).
std::int16_t LargestFittingWindowMode(int display_width, int display_height);

// Opens the real devices over the console's terminal: the opener the
// programs give their Graph.
core::DeviceOpener RealDevices(console::GraphicsHooks& console);

}  // namespace cirvel::graphics
