/*
 * Draws a framebuffer and its text layer as character cells, either once into a string or through
 * a device that keeps one encoder for its frames. Opening the device settles the symbols and
 * palette first, then takes the screen's geometry from the window size and those symbols.
 */
#include "terminal_characters.h"

#include <algorithm>

#include "cell_blitter.h"
#include "terminal_device.h"
#include "terminal_modes.h"

namespace cirvel::graph {

namespace {

class CharacterDevice : public TerminalDevice {
 public:
  CharacterDevice(TerminalAccess& terminal, const DeviceInfo& info, SymbolKind symbols)
      : TerminalDevice(terminal, info), encoder_(symbols) {}

 protected:
  void Encode(const Framebuffer& pixels, const TextLayer& text, const TerminalAccess::Size& size,
              std::string& out) override {
    // Beyond the bound the terminal's cells stay blank.
    encoder_.Encode(pixels, text, info_.palette, std::min(size.columns, MaxCharacterColumns),
                    std::min(size.rows, MaxCharacterRows), out);
  }
  void Cleared() override { encoder_.Forget(); }

 private:
  CellBlitter encoder_;
};

}  // namespace

// A new encoder each time, so the result depends on no earlier frame; `columns` and `rows` are not
// bounded here as the device bounds them.
std::string EncodeCharacterFrame(const Framebuffer& pixels, const TextLayer& text,
                                 const PaletteType& palette, SymbolKind symbols, int columns,
                                 int rows) {
  CellBlitter encoder(symbols);
  std::string out;
  encoder.Encode(pixels, text, palette, columns, rows, out);
  return out;
}

std::unique_ptr<Device> OpenTerminalCharacterDevice(TerminalAccess& terminal, std::int16_t mode,
                                                    SymbolKind symbols) {
  DeviceInfo info;
  if (mode == 3) symbols = SymbolKind::Braille;
  if (mode == 4) symbols = SymbolKind::HalfBlocks;
  // Modes from 3 up share mode 0's palette, while `info.mode` keeps the number asked for. Modes 3
  // and 4 also override the caller's symbols, which must happen before the geometry is computed
  // from them.
  if (!TerminalPaletteOfMode(mode >= 3 ? 0 : mode, info.palette)) return nullptr;
  info.device = TerminalCharacterDevice;
  info.mode = mode;
  CharacterGeometry geometry = CharacterDeviceGeometry(terminal.WindowSize(), symbols);
  info.width = geometry.width;
  info.height = geometry.height;
  info.xasp = geometry.xasp;
  info.char_width = geometry.cell_width;
  info.char_height = geometry.cell_height;
  info.text_as_characters = true;
  return std::make_unique<CharacterDevice>(terminal, info, symbols);
}

}  // namespace cirvel::graph
