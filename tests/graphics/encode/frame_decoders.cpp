// The decoders of the terminal devices' frames, and the pictures drawn to check them.
#include "tests/graphics/encode/frame_decoders.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <map>
#include <random>

#include "graphics/core/palette.h"
#include "graphics/core/raster.h"

namespace cirvel::test {

// -------------------------------------------------- terminal frame output

graphics::core::Framebuffer KnownPicture(int width, int height) {
  // The coordinates count back from the far edges by up to three pixels, so width and height must
  // both be at least 3.
  graphics::core::Framebuffer picture;
  picture.Resize(width, height);
  picture.Fill(1);
  graphics::core::PlotLine(picture, 0, 0, width - 1, height - 1, 14, 1);
  graphics::core::PlotLine(picture, 2, height - 3, width / 2, height - 3, 15, 1);
  // Both ends are the same point, which leaves a single dot near the top right corner; a picture
  // flipped or shifted by a decoder would misplace it.
  graphics::core::PlotLine(picture, width - 3, 1, width - 3, 1, 12, 1);
  return picture;
}

// Compares by the sum of squared differences of red, green and blue. On a tie the lowest index
// wins, and an empty palette gives 0.
int NearestPaletteIndex(const graphics::core::PaletteType& palette, std::uint32_t rgb) {
  int best = 0;
  // Negative means that no entry has been measured yet, so entry 0 is taken whatever its distance.
  long best_distance = -1;
  for (int i = 0; i < palette.size; ++i) {
    std::uint32_t entry = graphics::core::IndexRgb(palette, i);
    long distance = 0;
    for (int shift : {16, 8, 0}) {
      long d = static_cast<long>((rgb >> shift) & 255) - static_cast<long>((entry >> shift) & 255);
      distance += d * d;
    }
    if (best_distance < 0 || distance < best_distance) best = i, best_distance = distance;
  }
  return best;
}

// Walks the sixel data once, keeping a pen position (x, band), the selected colour and the
// registers defined so far. Each painted pixel is matched to the palette at once, so redefining a
// register changes later pixels and leaves earlier ones alone.
graphics::core::Framebuffer DecodeSixel(const std::string& bytes,
                                        const graphics::core::PaletteType& palette) {
  graphics::core::Framebuffer image;
  std::size_t start = bytes.find("\x1bP");
  // A failed first search hands npos to this one, which then fails too, so the single check below
  // covers both.
  start = bytes.find('q', start);
  EXPECT_NE(start, std::string::npos);
  std::map<int, std::uint32_t> registers;
  int x = 0, band = 0, colour = 0;
  auto number = [&](std::size_t& i) {
    int value = 0;
    // Stops on the first byte that is not a digit and leaves i there; with no digits the value is
    // 0 and i does not move.
    while (i < bytes.size() && bytes[i] >= '0' && bytes[i] <= '9')
      value = value * 10 + (bytes[i++] - '0');
    return value;
  };
  // xterm paints a sixel beyond the declared size too.
  auto put = [&](int bits, int count) {
    // x advances for blank sixels too, since they still take up a column. The return below reports
    // one failure for a run that leaves the image, not one for every pixel.
    for (int n = 0; n < count; ++n, ++x)
      for (int k = 0; k < 6; ++k)
        if (bits & (1 << k)) {
          // Bit 0 is the top pixel of the band: bit 3 in band 2 is y = 2 * 6 + 3 = 15.
          int y = band * 6 + k;
          if (x >= image.width || y >= image.height) {
            ADD_FAILURE() << "pixel " << x << "," << y << " outside the declared " << image.width
                          << " x " << image.height;
            return;
          }
          image.Set(x, y,
                    static_cast<std::uint8_t>(NearestPaletteIndex(palette, registers[colour])));
        }
  };
  for (std::size_t i = start + 1; i < bytes.size();) {
    char c = bytes[i];
    if (c == '\x1b') break;
    if (c == '"') {
      ++i;
      int values[4] = {};
      for (int k = 0; k < 4; ++k) {
        values[k] = number(i);
        if (i < bytes.size() && bytes[i] == ';') ++i;
      }
      // The first two numbers are the pixel aspect ratio, the last two the width and height. The
      // image is empty until this point, so a sixel painted before the size is declared fails in
      // put.
      image.Resize(values[2], values[3]);
    } else if (c == '#') {
      ++i;
      colour = number(i);
      // A number alone selects a register; one followed by a semicolon also defines it.
      if (i < bytes.size() && bytes[i] == ';') {
        ++i;
        number(i);  // colour space 2: RGB in percent
        int rgb[3] = {};
        for (int& component : rgb) {
          ++i;
          // Rounds percent to 0..255: 50 gives (12750 + 50) / 100 = 128. Percent is coarser than a
          // byte, 33 giving 84 where a palette may hold 85, which is why pixels are matched by
          // nearest colour.
          component = (number(i) * 255 + 50) / 100;
        }
        registers[colour] = static_cast<std::uint32_t>(rgb[0] << 16 | rgb[1] << 8 | rgb[2]);
      }
    } else if (c == '!') {
      ++i;
      // A repeat count comes before its sixel: "!12~" paints 12 columns with 126 - 63 = 63, all
      // six bits set.
      int count = number(i);
      put(bytes[i++] - 63, count);
    } else if (c == '$') {
      // Back to the left edge of the same band, so that another colour can be laid over it; zero
      // bits leave earlier pixels as they are.
      x = 0;
      ++i;
    } else if (c == '-') {
      x = 0;
      ++band;
      ++i;
    } else if (c >= '?' && c <= '~') {
      put(c - 63, 1);
      ++i;
    } else {
      ++i;
    }
  }
  return image;
}

graphics::core::Framebuffer ColourRuns(int width, int height) {
  graphics::core::Framebuffer picture;
  picture.Resize(width, height);
  // The fixed seed gives the same picture on every call, so a failure can be repeated.
  std::uint32_t state = 12345;
  auto next = [&state] {
    state = state * 1103515245u + 12345u;
    // The low bits of such a generator repeat after short periods, so the high 16 are used; they
    // also keep the result from being negative.
    return static_cast<int>(state >> 16);
  };
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width;) {
      // A run is cut at the right edge, and neighbours that draw the same colour join into a
      // longer one.
      int run = 1 + next() % 9;
      auto colour = static_cast<std::uint8_t>(next() % 16);
      for (; run > 0 && x < width; --run, ++x) picture.Set(x, y, colour);
    }
  return picture;
}

int PcFromSgr(int code) {
  // ANSI and PC numbering swap the red and blue bits: 31 (red) gives 4, and 94 (bright blue) gives
  // 1 + 8 = 9.
  static constexpr int Pc[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  if (code >= 90 && code <= 97) return Pc[code - 90] + 8;
  if (code >= 100 && code <= 107) return Pc[code - 100] + 8;
  if (code >= 30 && code <= 37) return Pc[code - 30];
  // Whatever is left must be 40 to 47; a reset or any other code would index outside the table.
  return Pc[code - 40];
}

DecodedCells DecodeCells(const std::string& bytes, graphics::core::SymbolKind symbols, int columns,
                         int rows) {
  const int cw = symbols == graphics::core::SymbolKind::Braille ? 2 : 1,
            ch = symbols == graphics::core::SymbolKind::Braille ? 4 : 2;
  DecodedCells decoded;
  decoded.pixels.Resize(columns * cw, rows * ch);
  decoded.text.assign(static_cast<std::size_t>(rows),
                      std::string(static_cast<std::size_t>(columns), '\0'));
  // These colours hold until the first SGR sequence, and a cursor move does not reset them.
  int row = 0, column = 0, fg = 7, bg = 0;
  for (std::size_t i = 0; i < bytes.size();) {
    if (bytes[i] == '\x1b' && i + 1 < bytes.size() && bytes[i + 1] == '[') {
      std::size_t end = bytes.find_first_of("HmJ", i);
      std::string body = bytes.substr(i + 2, end - i - 2);
      if (bytes[end] == 'H') {
        // atoi stops at the semicolon, so "3;1" gives row 2 counted from 0. The column is not
        // read: moves are expected to go to the start of a row.
        row = body.empty() ? 0 : std::atoi(body.c_str()) - 1;
        column = 0;
      } else if (bytes[end] == 'm') {
        // The body must be the foreground code, a semicolon and the background code: "37;44" gives
        // 7 on 1.
        fg = PcFromSgr(std::atoi(body.c_str()));
        bg = PcFromSgr(std::atoi(body.c_str() + body.find(';') + 1));
      }
      i = end + 1;
      continue;
    }
    std::uint32_t c = static_cast<unsigned char>(bytes[i]);
    int length = 1;
    if (c >= 0xE0) {
      // Three-byte UTF-8 covers the block and braille symbols: E2 96 80 gives 0x2000 + 0x580 =
      // 0x2580, the upper half block.
      c = (c & 0x0F) << 12 | (static_cast<unsigned char>(bytes[i + 1]) & 0x3F) << 6 |
          (static_cast<unsigned char>(bytes[i + 2]) & 0x3F);
      length = 3;
    }
    for (int j = 0; j < ch; ++j)
      for (int k = 0; k < cw; ++k) {
        bool lit = false;
        // Braille numbers the upper three dots of each column first, 0 to 2 and 3 to 5, and the
        // bottom row last, as 6 and 7.
        if (c >= 0x2800 && c <= 0x28FF) lit = ((c - 0x2800) >> (j < 3 ? k * 3 + j : 6 + k)) & 1;
        if (c == 0x2588) lit = true;
        if (c == 0x2580) lit = j == 0;
        if (c == 0x2584) lit = j == 1;
        // Replaces the result of the tests above, so in ASCII mode just these three characters
        // light a pixel.
        if (symbols == graphics::core::SymbolKind::Ascii)
          lit = c == ':' || (c == '\'' && j == 0) || (c == '.' && j == 1);
        decoded.pixels.Set(column * cw + k, row * ch + j, static_cast<std::uint8_t>(lit ? fg : bg));
      }
    if (c > ' ' && c < 127)
      decoded.text[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)] =
          static_cast<char>(c);
    // Nothing wraps after the last column; the next row begins with a cursor move.
    ++column;
    i += static_cast<std::size_t>(length);
  }
  return decoded;
}

graphics::core::Framebuffer OneColourPerCell(int width, int height, int cell_width,
                                             int cell_height) {
  // Seeded with a constant, so runs agree with each other, though the standard leaves the
  // distributions' algorithm to each library.
  std::mt19937 random(18);
  std::uniform_int_distribution<int> colour(0, 15), coin(0, 3);
  graphics::core::Framebuffer picture;
  picture.Resize(width, height);
  picture.Fill(1);
  for (int y = 0; y < height; y += cell_height)
    for (int x = 0; x < width; x += cell_width) {
      const int lit = colour(random);
      // About one pixel in four takes the cell's colour. That colour may itself be 1, which leaves
      // the cell plain.
      for (int j = 0; j < cell_height; ++j)
        for (int i = 0; i < cell_width; ++i)
          if (coin(random) == 0) picture.Set(x + i, y + j, static_cast<std::uint8_t>(lit));
    }
  return picture;
}

std::string DecodeBase64(std::string_view text) {
  std::string bytes;
  int bits = 0, value = 0;
  for (char c : text) {
    const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    const char* at = std::strchr(alphabet, c);
    if (c == '=' || at == nullptr) continue;
    value = value << 6 | static_cast<int>(at - alphabet);
    bits += 6;
    // A byte is taken as soon as eight bits are waiting: "TW" is 19 and 22, 12 bits worth 1238,
    // and 1238 >> 4 = 77 is 'M'. Used bits stay in value and the mask drops them.
    if (bits >= 8) {
      bits -= 8;
      bytes.push_back(static_cast<char>((value >> bits) & 255));
    }
  }
  return bytes;
}

bool DecodePng(const std::string& file, int& width, int& height, std::vector<std::uint32_t>& rgb) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, file.data(), file.size())) return false;
  // Must come after the header is read, which fills in the file's own format, and before the
  // buffer is sized, which depends on it.
  image.format = PNG_FORMAT_RGB;
  std::vector<png_byte> buffer(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, buffer.data(), 0, nullptr)) {
    png_image_free(&image);
    return false;
  }
  width = static_cast<int>(image.width);
  height = static_cast<int>(image.height);
  rgb.resize(static_cast<std::size_t>(width) * height);
  for (std::size_t i = 0; i < rgb.size(); ++i)
    rgb[i] = static_cast<std::uint32_t>(buffer[i * 3] << 16 | buffer[i * 3 + 1] << 8 |
                                        buffer[i * 3 + 2]);
  return true;
}

void ExpectPaddedPicture(const std::string& png, const graphics::core::Framebuffer& picture,
                         const graphics::core::PaletteType& palette, int width, int height) {
  int decoded_width = 0, decoded_height = 0;
  std::vector<std::uint32_t> rgb;
  // The assertions on size come before the loop because it indexes rgb by the expected width and
  // height. A failed one leaves this function but not the calling test.
  ASSERT_TRUE(DecodePng(png, decoded_width, decoded_height, rgb));
  ASSERT_EQ(decoded_width, width);
  ASSERT_EQ(decoded_height, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      int index = x < picture.width && y < picture.height ? picture.At(x, y) : 0;
      ASSERT_EQ(rgb[static_cast<std::size_t>(y) * width + x],
                graphics::core::IndexRgb(palette, index))
          << x << "," << y;
    }
}

std::string KittyPayload(const std::string& kitty) {
  std::string payload;
  std::size_t at = 0;
  for (;;) {
    EXPECT_EQ(kitty.compare(at, 3, "\x1b_G"), 0) << at;
    std::size_t keys_end = kitty.find(';', at);
    std::size_t end = kitty.find("\x1b\\", at);
    // A piece without a semicolon finds the one in a later piece, past its own terminator, which
    // the last comparison catches.
    if (keys_end == std::string::npos || end == std::string::npos || keys_end > end) {
      ADD_FAILURE() << "unterminated piece at " << at;
      return payload;
    }
    std::string_view keys(kitty.data() + at + 3, keys_end - at - 3);
    std::string_view piece(kitty.data() + keys_end + 1, end - keys_end - 1);
    // Each piece can be decoded by itself because 4096 characters are 1024 whole base64 groups,
    // 3072 bytes, so no bits carry over.
    payload += DecodeBase64(piece);
    at = end + 2;
    if (at == kitty.size()) {
      EXPECT_TRUE(keys.ends_with("m=0")) << keys;
      return payload;
    }
    EXPECT_TRUE(keys.ends_with("m=1")) << keys;
    EXPECT_EQ(piece.size(), 4096u);
  }
}

// googletest finds this by argument-dependent lookup; without it a failing case would be printed
// as raw bytes.
void PrintTo(const PaletteCase& palette_case, std::ostream* os) { *os << palette_case.name; }

// Instantiated once for the whole program: each instantiation runs every
// TEST_P of the fixture, in whichever file it is.
INSTANTIATE_TEST_SUITE_P(TerminalFrames, PixelFramesInEveryPalette,
                         ::testing::Values(PaletteCase{"Sixteen", graphics::core::DefaultPalette()},
                                           PaletteCase{"Four", graphics::core::FourColourPalette()},
                                           PaletteCase{"Two", graphics::core::TwoColourPalette()}),
                         [](const ::testing::TestParamInfo<PaletteCase>& param_info) {
                           // The name becomes part of the test's name, so it must be unique within
                           // the suite and made of letters, digits and underscores.
                           return std::string(param_info.param.name);
                         });

// The size is rows, columns, then pixel width and height. The expected height leaves one row free,
// or two for sixel: 40 rows of 13 give 39 * 13 = 507 and 38 * 13 = 494, and 480 pixels over 24
// rows give 23 * 20 = 460 and 22 * 20 = 440.
INSTANTIATE_TEST_SUITE_P(
    Terminals, PixelSizeNegotiation,
    ::testing::Values(
        // xterm -ti vt340, 100 x 40 cells of 6 x 13: its ioctl counts a
        // border of 2 pixels in.
        SizeCase{"CellSizeAnswerOverTheIoctl",
                 {40, 100, 604, 524},
                 {{"\x1b[16t", "\x1b[6;13;6t"}, {"\x1b[14t", "\x1b[4;520;600t"}},
                 600,
                 507,
                 494},
        SizeCase{"TextAreaAnswerOverTheIoctl",
                 {40, 100, 1208, 1048},
                 {{"\x1b[14t", "\x1b[4;520;600t"}},
                 600,
                 507,
                 494},
        SizeCase{"IoctlInWholeCellsWithoutAnswers", {40, 100, 604, 524}, {}, 600, 507, 494},
        SizeCase{"TextAreaAnswerWithoutIoctlPixels",
                 {24, 80, 0, 0},
                 {{"\x1b[14t", "\x1b[4;480;960t"}},
                 960,
                 460,
                 440},
        // Answers no terminal gives fall back to the fixed screen.
        SizeCase{"AbsurdAnswerIsRefused",
                 {24, 80, 0, 0},
                 {{"\x1b[14t", "\x1b[4;1048576;1048576t"}},
                 640,
                 480,
                 480},
        SizeCase{"AbsurdIoctlIsRefused", {24, 80, 65535, 65535}, {}, 640, 480, 480}),
    [](const ::testing::TestParamInfo<SizeCase>& tested) {
      return std::string(tested.param.name);
    });

}  // namespace cirvel::test
