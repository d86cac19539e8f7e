// The terminal's characters: braille dots, half blocks where braille has
// no glyphs, or ASCII marks where the locale shows nothing more, in
// graphics mode on the alternate screen; in colours, or without them in
// the terminal's own.
#pragma once

#include <cstdint>
#include <memory>

#include "graphics/core/device_kinds.h"

namespace cirvel::console {
class TerminalAccess;
}  // namespace cirvel::console

namespace cirvel::graphics::core {
class Device;
}  // namespace cirvel::graphics::core

namespace cirvel::graphics::terminal {

std::unique_ptr<core::Device> OpenTerminalCharacterDevice(console::TerminalAccess& terminal,
                                                          std::int16_t mode,
                                                          core::SymbolKind symbols,
                                                          bool colours = true);

}  // namespace cirvel::graphics::terminal
