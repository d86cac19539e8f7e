// The device-and-mode interface: a place the framebuffer is shown, what it
// offers once opened, and how one is opened by its number.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "graphics/core/palette.h"

namespace cirvel::console {
class KeySource;
}  // namespace cirvel::console

namespace cirvel::graphics::core {

struct Framebuffer;

constexpr std::uint16_t StandardYasp = 10000;

// InitGraph's negative device numbers.
constexpr std::int16_t NotDetected = -2;
constexpr std::int16_t InvalidDevice = -4;
constexpr std::int16_t InvalidMode = -10;

// What a device offers once opened.
struct DeviceInfo {
  std::int16_t device = 0;
  std::int16_t mode = 0;
  int width = 640;
  int height = 480;
  std::uint16_t xasp = StandardYasp;
  PaletteType palette = DefaultPalette();
  // The font's cell in pixels. A device that writes text as its own
  // characters (the terminal's character cells) sets text_as_characters;
  // a pixel device draws the 8 × 8 font at a whole multiple, its cell then
  // being that multiple of 8 each way (FontScaled).
  int char_width = 8;
  int char_height = 8;
  bool text_as_characters = false;
};

// The info with its pixel font drawn at `scale` (at least 1): on a screen
// of small physical pixels the letters keep a readable size.
inline DeviceInfo FontScaled(DeviceInfo info, int scale) {
  scale = scale < 1 ? 1 : scale;
  info.char_width = 8 * scale;
  info.char_height = 8 * scale;
  return info;
}

// Text written as characters: one cell per character of the device's font.
struct TextCell {
  char ch = 0;  // 0: nothing written here
  std::uint8_t colour = 0;
  bool yields = false;  // a label, which gives way to other text (Graph::SetTextYields)
};
struct TextLayer {
  int columns = 0;
  int rows = 0;
  std::vector<TextCell> cells;  // row-major
  const TextCell& At(int column, int row) const {
    return cells[static_cast<std::size_t>(row) * columns + column];
  }
};

// A place the framebuffer is shown. Released by destruction.
class Device {
 public:
  virtual ~Device() = default;
  virtual const DeviceInfo& Info() const = 0;
  // Shows the picture screen (alternate screen, window shown).
  virtual void EnterGraphics() = 0;
  // Back to the text screen as it was; the device stays open.
  virtual void LeaveGraphics() = 0;
  // Puts the frame on the screen; called only in graphics mode.
  virtual void Present(const Framebuffer& pixels, const TextLayer& text) = 0;
  // The screen no longer shows the last frame: the next is drawn in full.
  virtual void ScreenLost() {}
  // Measures the screen it shows on again, by the same means as when it
  // opened (a terminal that changed its size); true when Info() changed.
  // A device of a fixed size never changes.
  virtual bool Remeasure() { return false; }
  // Keys typed into the device itself (a window), or null.
  virtual console::KeySource* Keys() { return nullptr; }
  // A text drawn as pixels: a screen that shows the picture in a page
  // offers its texts beside it (the page's link to the triple shown).
  virtual void TextDrawn(std::string_view /*text*/) {}
};

// Opens the device asked for by number (0: detect), writing back the device
// and mode opened; on failure returns null with a negative device number.
using DeviceOpener =
    std::function<std::unique_ptr<Device>(std::int16_t& device, std::int16_t& mode)>;

}  // namespace cirvel::graphics::core
