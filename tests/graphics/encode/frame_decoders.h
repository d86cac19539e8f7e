// Decoders of the terminal devices' frames, the pictures that check them, and shared fixtures.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "console/graphics_hooks.h"
#include "graphics/core/device.h"
#include "graphics/core/device_kinds.h"
#include "graphics/core/palette.h"
#include "graphics/core/raster.h"
#include "graphics/terminal/pixels.h"
#include "tests/support/graphics_fake_terminal.h"

namespace cirvel::test {

// A small known picture: yellow diagonal and white square on blue, a red dot.
graphics::core::Framebuffer KnownPicture(int width, int height);

int NearestPaletteIndex(const graphics::core::PaletteType& palette, std::uint32_t rgb);

// Decodes a sixel image into palette indexes by nearest colour.
graphics::core::Framebuffer DecodeSixel(const std::string& bytes,
                                        const graphics::core::PaletteType& palette);

// Runs of every colour from 1 to 9 pixels long, so that both the counted
// runs and the short ones appear, in every band and both halves of a byte.
graphics::core::Framebuffer ColourRuns(int width, int height);

// Decodes the character device's output into framebuffer colours: each
// braille cell is 2 x 4 pixels, each half-block cell 1 x 2.
struct DecodedCells {
  graphics::core::Framebuffer pixels;
  std::vector<std::string> text;  // ASCII characters per row, '\0' elsewhere
};

int PcFromSgr(int code);

DecodedCells DecodeCells(const std::string& bytes, graphics::core::SymbolKind symbols, int columns,
                         int rows);

// Each cell's pixels in one colour or the frame's background, which is its
// most frequent colour.
graphics::core::Framebuffer OneColourPerCell(int width, int height, int cell_width,
                                             int cell_height);

std::string DecodeBase64(std::string_view text);

// Reads a PNG file held in memory as 0xRRGGBB values; false when it is not
// one.
bool DecodePng(const std::string& file, int& width, int& height, std::vector<std::uint32_t>& rgb);

// The image is the picture in its palette's colours, padded with colour 0
// below and to the right up to whole cells.
void ExpectPaddedPicture(const std::string& png, const graphics::core::Framebuffer& picture,
                         const graphics::core::PaletteType& palette, int width, int height);

// The payloads of a kitty transmission in order, checked for the framing:
// every piece but the last 4096 characters long and marked m=1.
std::string KittyPayload(const std::string& kitty);

struct PaletteCase {
  const char* name;
  graphics::core::PaletteType palette;
};
void PrintTo(const PaletteCase& palette_case, std::ostream* os);

class PixelFramesInEveryPalette : public ::testing::TestWithParam<PaletteCase> {};

// The pixel device's screen is the terminal's cells as the terminal itself
// tells them, and the image sent is exactly that screen.
struct SizeCase {
  const char* name;
  console::TerminalAccess::Size size;
  std::map<std::string, std::string> answers;
  int width, height;
  int sixel_height;  // sixel keeps two rows free, for konsole
  friend void PrintTo(const SizeCase& c, std::ostream* os) { *os << c.name; }
};

class PixelSizeNegotiation : public ::testing::TestWithParam<SizeCase> {
 protected:
  // Opens the protocol's device on the case's terminal, checks the screen
  // it negotiated and presents a known picture of that size; `terminal`
  // then holds only the bytes of that picture.
  graphics::core::Framebuffer PresentKnownPicture(graphics::core::PixelProtocol protocol) {
    const SizeCase& c = GetParam();
    terminal.size = c.size;
    terminal.answers = c.answers;
    std::unique_ptr<graphics::core::Device> device =
        graphics::terminal::OpenTerminalPixelDevice(terminal, 0, protocol);
    EXPECT_NE(device, nullptr);
    if (device == nullptr) return {};
    EXPECT_EQ(device->Info().width, c.width);
    EXPECT_EQ(device->Info().height,
              protocol == graphics::core::PixelProtocol::Sixel ? c.sixel_height : c.height);
    device->EnterGraphics();
    terminal.written.clear();
    graphics::core::Framebuffer picture = KnownPicture(device->Info().width, device->Info().height);
    device->Present(picture, graphics::core::TextLayer{});
    return picture;
  }
  test::FakeTerminal terminal;
};

}  // namespace cirvel::test
