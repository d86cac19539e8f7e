// The two devices inside the terminal: its pixels (sixel images, or PNG
// files through the kitty or iTerm2 protocol) and its characters (braille
// dots, or half blocks where braille has no glyphs, their shapes chosen by
// libchafa), each in graphics mode on the alternate screen with the cursor
// hidden.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "console.h"
#include "device_kinds.h"
#include "graph.h"

namespace cirvel::graph {

// The protocol libchafa's terminal database finds in the environment
// (TERM, TERM_PROGRAM, ...), read through the terminal's Environment.
PixelProtocol ProtocolFromEnvironment(TerminalAccess& terminal);

// Palette of the terminal devices' modes 0..2 (16, 4 and 2 colours); false
// for another mode.
bool TerminalPaletteOfMode(std::int16_t mode, PaletteType& palette);

// The framebuffer size of the pixel device on a terminal of that size:
// its pixels less one text row (an image reaching the last row would scroll
// the screen), or 640 x 480 when the terminal does not tell its pixels.
void PixelDeviceSize(const TerminalAccess::Size& size, int& width, int& height);

// The character device's pixels per cell, screen size and Xasp on a
// terminal of that size. `line_pitch_rows` is the font's height + 3.
struct CharacterGeometry {
  int cell_width = 2, cell_height = 4;  // pixels per character cell
  int width = 0, height = 0;
  std::uint16_t xasp = StandardYasp;
};
CharacterGeometry CharacterDeviceGeometry(const TerminalAccess::Size& size, SymbolKind symbols);

std::unique_ptr<Device> OpenTerminalPixelDevice(TerminalAccess& terminal, std::int16_t mode,
                                                PixelProtocol protocol);
std::unique_ptr<Device> OpenTerminalCharacterDevice(TerminalAccess& terminal, std::int16_t mode,
                                                    SymbolKind symbols);

// The bytes the devices write for one frame, for tests and benchmarks.
// `columns` x `rows` is the terminal's size in cells.
std::string EncodePixelFrame(const Framebuffer& pixels, const PaletteType& palette,
                             PixelProtocol protocol, int columns, int rows, int cell_width,
                             int cell_height);
std::string EncodeCharacterFrame(const Framebuffer& pixels, const TextLayer& text,
                                 const PaletteType& palette, SymbolKind symbols, int columns,
                                 int rows);

}  // namespace cirvel::graph
