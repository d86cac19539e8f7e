/*
 * Opens a terminal device that draws with character cells and measures it again on request.
 * Opening settles the symbols and palette from the mode, learns the cell's shape and turns both
 * into a pixel size and aspect. The device keeps the symbols and the source of the cell size, so a
 * later measurement follows the same path and can be compared with the first.
 */
#include "graphics/terminal/characters.h"

#include <algorithm>
#include <string>

#include "console/graphics_hooks.h"
#include "graphics/core/device.h"
#include "graphics/encode/cell_encoder.h"
#include "graphics/terminal/device.h"
#include "graphics/terminal/modes.h"
#include "graphics/terminal/pixel_size_query.h"

namespace cirvel::graphics::core {
struct Framebuffer;
}  // namespace cirvel::graphics::core

namespace cirvel::graphics::terminal {

namespace {

// The device's size and pixel shape on a terminal of `size` cells whose
// cell, learnt from `source`, is `cell`.
void MeasureCharacterScreen(console::TerminalAccess::Size size, CellSize cell,
                            CellSizeSource source, core::SymbolKind symbols,
                            core::DeviceInfo& info) {
  // With a cell of 8 x 16 on 80 x 24 cells this gives 640 x 384. An unknown cell of 0 x 0 gives
  // zeros, and the geometry then keeps its standard xasp.
  if (source != CellSizeSource::WindowPixels) {
    // Only the cell's shape counts: the cells' pixels stand in for the
    // window's, which the ioctl did not give.
    size.pixel_width = cell.width * size.columns;
    size.pixel_height = cell.height * size.rows;
  }
  // For example, 80 x 24 cells in braille, 2 x 4 pixels each, make 160 x 96.
  const CharacterGeometry geometry = CharacterDeviceGeometry(size, symbols);
  info.width = geometry.width;
  info.height = geometry.height;
  info.xasp = geometry.xasp;
  info.char_width = geometry.cell_width;
  info.char_height = geometry.cell_height;
}

class CharacterDevice : public TerminalDevice {
 public:
  CharacterDevice(console::TerminalAccess& terminal, const core::DeviceInfo& info,
                  core::SymbolKind symbols, bool colours, CellSizeSource source)
      : TerminalDevice(terminal, info),
        encoder_(symbols, colours),
        symbols_(symbols),
        source_(source) {}

  bool Remeasure() override {
    const console::TerminalAccess::Size size = terminal_.WindowSize();
    core::DeviceInfo now = info_;
    MeasureCharacterScreen(size, CellSizeAgain(terminal_, size, source_), source_, symbols_, now);
    // The pixels per cell need no check, since they depend only on the symbols, which stay fixed.
    if (now.width == info_.width && now.height == info_.height && now.xasp == info_.xasp)
      return false;
    info_ = now;
    return true;
  }

 protected:
  void Encode(const core::Framebuffer& pixels, const core::TextLayer& text,
              const console::TerminalAccess::Size& size, std::string& out) override {
    // Beyond the bound the terminal's cells stay blank.
    encoder_.Encode(pixels, text, info_.palette, std::min(size.columns, MaxCharacterColumns),
                    std::min(size.rows, MaxCharacterRows), out);
  }
  // The base class calls this as it erases the screen on entry or before a frame for a changed
  // grid, so encoding starts afresh.
  void Cleared() override { encoder_.Forget(); }

 private:
  encode::CellEncoder encoder_;
  core::SymbolKind symbols_;
  CellSizeSource source_;
};

}  // namespace

std::unique_ptr<core::Device> OpenTerminalCharacterDevice(console::TerminalAccess& terminal,
                                                          std::int16_t mode,
                                                          core::SymbolKind symbols, bool colours) {
  core::DeviceInfo info;
  if (mode == 3) symbols = core::SymbolKind::Braille;
  if (mode == 4) symbols = core::SymbolKind::HalfBlocks;
  // Modes from 3 up share mode 0's palette; a negative mode has none and yields nullptr before the
  // terminal is measured.
  if (!TerminalPaletteOfMode(mode >= 3 ? 0 : mode, info.palette)) return nullptr;
  info.device = core::TerminalCharacterDevice;
  info.mode = mode;
  info.text_as_characters = true;
  const console::TerminalAccess::Size size = terminal.WindowSize();
  const MeasuredCell cell = CellShapeOf(terminal, size);
  MeasureCharacterScreen(size, cell.cell, cell.source, symbols, info);
  return std::make_unique<CharacterDevice>(terminal, info, symbols, colours, cell.source);
}

}  // namespace cirvel::graphics::terminal
