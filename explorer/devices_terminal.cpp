/*
 * Answers the terminal-graphics calls without opening a device: the protocol is None and both
 * openers return null, whatever they are given. Only the palette lookup depends on its argument.
 */
#include "devices_terminal.h"

namespace cirvel::graph {

PixelProtocol ProtocolFromEnvironment(TerminalAccess&) { return PixelProtocol::None; }

// For a mode other than 0 to 2, palette is left untouched.
bool TerminalPaletteOfMode(std::int16_t mode, PaletteType& palette) {
  switch (mode) {
    case 0: palette = DefaultPalette(); return true;
    case 1: palette = FourColourPalette(); return true;
    case 2: palette = TwoColourPalette(); return true;
    default: return false;
  }
}

std::unique_ptr<Device> OpenTerminalPixelDevice(TerminalAccess&, std::int16_t, PixelProtocol) {
  return nullptr;
}
std::unique_ptr<Device> OpenTerminalCharacterDevice(TerminalAccess&, std::int16_t, SymbolKind) {
  return nullptr;
}

}  // namespace cirvel::graph
