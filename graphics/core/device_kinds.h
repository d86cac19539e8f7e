// The numbers a user types for the real devices, and the two ways the
// terminal's devices draw: the pixel protocol and the kind of symbols.
#pragma once

#include <cstdint>

namespace cirvel::graphics::core {

constexpr std::int16_t WindowDevice = 1;
constexpr std::int16_t TerminalPixelDevice = 2;
constexpr std::int16_t TerminalCharacterDevice = 3;

enum class PixelProtocol { None, Sixel, Kitty, Iterm2 };
// Ascii: where the locale's character set shows nothing more.
enum class SymbolKind { Braille, HalfBlocks, Ascii };

}  // namespace cirvel::graphics::core
