// The terminal's characters: braille dots, half blocks where braille has
// no glyphs, or ASCII marks where the locale shows nothing more, in
// graphics mode on the alternate screen; in colours, or without them in
// the terminal's own.
#pragma once

#include <cstdint>
#include <memory>

#include "graphics/core/device_kinds.h"

namespace cirvel {
class TerminalAccess;
}  // namespace cirvel

namespace cirvel::graphics {

class Device;

std::unique_ptr<Device> OpenTerminalCharacterDevice(TerminalAccess& terminal, std::int16_t mode,
                                                    SymbolKind symbols, bool colours = true);

}  // namespace cirvel::graphics
