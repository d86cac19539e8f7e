// Drawing operations with any coordinates on screens of any small size, and
// the terminal devices' frames of them on terminals of any small size: no
// write may land outside the framebuffer or the encoders' buffers.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "graphics/core/device.h"
#include "graphics/core/device_kinds.h"
#include "graphics/core/palette.h"
#include "graphics/core/raster.h"
#include "tests/support/frame_encoding.h"

namespace {

// Takes the fuzzer's input apart byte by byte. Once the input is used up Next gives 0 without
// touching data, so callers can ask for more values than the input holds.
struct Bytes {
  const std::uint8_t* data;
  std::size_t size;
  std::uint8_t Next() { return size > 0 ? (--size, *data++) : 0; }
  // Covers -32768 to 32767, so most values lie far outside a screen of at most 48 by 48 pixels.
  int Coordinate() {
    auto value = static_cast<std::int16_t>(Next() | Next() << 8);
    return value;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  namespace core = cirvel::graphics::core;
  Bytes in{data, size};
  core::Framebuffer screen;
  // The added 1 keeps both sides between 1 and 48, so the screen has at least one pixel even for
  // empty input.
  screen.Resize(1 + in.Next() % 48, 1 + in.Next() % 48);
  for (int op = 0; op < 16 && in.size > 0; ++op) {
    std::uint8_t kind = in.Next();
    auto colour = static_cast<std::uint8_t>(in.Next() % 16);
    int x0 = in.Coordinate(), y0 = in.Coordinate();
    // The remainder picks the shape and bit 2 the line's thickness: kind 3 is a thin line, kind 6
    // a thick one.
    if (kind % 3 == 0) {
      core::PlotLine(screen, x0, y0, in.Coordinate(), in.Coordinate(), colour, kind & 4 ? 3 : 1);
    } else if (kind % 3 == 1) {
      // The remainder keeps its sign, giving -599 to 599: negative radii are tried too, while the
      // bound limits the work for one circle.
      int radius = in.Coordinate() % 600;
      // The first aspect figure runs from 1000 to 52000, which fits 16 bits; against 10000 that is
      // a ratio of 0.1 to 5.2.
      core::PlotCircle(
          screen, x0, y0, radius,
          core::VerticalRadius(radius, static_cast<std::uint16_t>(1000 + in.Next() * 200), 10000),
          colour);
    } else {
      core::PlotText(screen, x0, y0, "(1, 2)~", colour);
    }
  }
  // Input already used up by the drawing gives 0 here and takes the pixel branch with Sixel.
  if (in.Next() & 1) {
    int columns = 1 + in.Next() % 24, rows = 1 + in.Next() % 12;
    // The text grid is chosen independently of the terminal's columns and rows, so the two often
    // disagree.
    core::TextLayer text{1 + in.Next() % 24, 1 + in.Next() % 12, {}};
    text.cells.assign(static_cast<std::size_t>(text.columns) * text.rows, core::TextCell{'x', 14});
    static constexpr core::SymbolKind Kinds[] = {
        core::SymbolKind::Braille, core::SymbolKind::HalfBlocks, core::SymbolKind::Ascii};
    // One byte sets two choices: style 1 is half blocks with colours, style 4 half blocks without.
    const unsigned style = in.Next();
    const core::SymbolKind symbols = Kinds[style % 3];
    const bool colours = (style & 4) == 0;
    std::string out = cirvel::test::EncodeCharacterFrame(screen, text, core::DefaultPalette(),
                                                         symbols, columns, rows, colours);
    if (out.empty()) __builtin_trap();
  } else {
    static constexpr core::PixelProtocol Protocols[] = {
        core::PixelProtocol::Sixel, core::PixelProtocol::Kitty, core::PixelProtocol::Iterm2};
    core::PixelProtocol protocol = Protocols[in.Next() % 3];
    // Unlike the sizes in the other branch, these last four numbers may be 0, and the frame must
    // still not come out empty.
    std::string out =
        cirvel::test::EncodePixelFrame(screen, core::FourColourPalette(), protocol, in.Next() % 16,
                                       in.Next() % 8, in.Next() % 12, in.Next() % 24);
    if (out.empty()) __builtin_trap();
  }
  return 0;
}
