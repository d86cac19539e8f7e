// The cell encoder's direct mask-to-glyph lookup writes exactly the bytes
// of the libchafa encoder it replaced, on random framebuffers of every kind
// the devices meet: noise in many colours, thin lines, scaled frames, text
// over the picture, palettes that show two indexes in one colour.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "graphics/core/device.h"
#include "graphics/core/device_kinds.h"
#include "graphics/core/palette.h"
#include "graphics/core/raster.h"
#include "graphics/encode/cell_encoder.h"
#include "tests/graphics/encode/chafa_cells.h"

namespace cirvel::graphics::encode {
namespace {

enum class Kind { Noise, FewColours, Lines };

core::Framebuffer RandomFrame(std::mt19937& random, int width, int height, Kind kind) {
  core::Framebuffer frame;
  frame.Resize(width, height);
  std::uniform_int_distribution<int> colour(0, 255);  // indexes beyond the palette too
  switch (kind) {
    case Kind::Noise:
      for (auto& pixel : frame.pixels) pixel = static_cast<std::uint8_t>(colour(random));
      break;
    case Kind::FewColours:
      for (auto& pixel : frame.pixels) pixel = static_cast<std::uint8_t>(colour(random) % 3);
      break;
    case Kind::Lines:
      frame.Fill(static_cast<std::uint8_t>(colour(random) % 16));
      for (int i = 0; i < 60; ++i) {
        std::uniform_int_distribution<int> x(0, width - 1), y(0, height - 1);
        core::PlotLine(frame, x(random), y(random), x(random), y(random),
                       static_cast<std::uint8_t>(colour(random) % 16), 1 + (i % 3 == 0 ? 2 : 0));
      }
      break;
  }
  return frame;
}

core::TextLayer RandomText(std::mt19937& random, int columns, int rows) {
  core::TextLayer text{columns, rows, {}};
  text.cells.resize(static_cast<std::size_t>(columns) * rows);
  std::uniform_int_distribution<int> any(0, 255);
  for (core::TextCell& cell : text.cells) {
    if (any(random) % 7 != 0) continue;
    cell.ch = static_cast<char>(any(random));  // controls and bytes above 126 as well
    cell.colour = static_cast<std::uint8_t>(any(random) % 16);
  }
  return text;
}

core::PaletteType PaletteWithSharedColours() {
  core::PaletteType palette;
  palette.size = 6;
  const std::int8_t colours[6] = {0, 9, 9, 14, 0, 15};
  for (int i = 0; i < 6; ++i) palette.colors[i] = colours[i];
  return palette;
}

struct Terminal {
  int columns, rows;
};

void ExpectSameFrames(core::SymbolKind symbols, std::uint32_t seed) {
  std::mt19937 random(seed);
  const int sub_w = symbols == core::SymbolKind::Braille ? 2 : 1;
  const int sub_h = symbols == core::SymbolKind::Braille ? 4 : 2;
  const core::PaletteType palettes[] = {core::DefaultPalette(), core::FourColourPalette(),
                                        core::TwoColourPalette(), PaletteWithSharedColours()};
  for (const Terminal terminal :
       {Terminal{1, 1}, Terminal{7, 3}, Terminal{40, 12}, Terminal{80, 24}, Terminal{33, 17}}) {
    // The frame fits the terminal, is scaled down onto it, or up.
    const int exact_w = terminal.columns * sub_w, exact_h = terminal.rows * sub_h;
    const int sizes[][2] = {
        {exact_w, exact_h}, {exact_w * 3 + 1, exact_h * 2 + 3}, {exact_w / 2 + 1, exact_h / 3 + 1}};
    for (const auto& size : sizes) {
      for (Kind kind : {Kind::Noise, Kind::FewColours, Kind::Lines}) {
        const core::PaletteType& palette = palettes[random() % 4];
        CellEncoder encoder(symbols);
        test::ChafaCellEncoder reference(symbols);
        const core::Framebuffer first = RandomFrame(random, size[0], size[1], kind);
        const core::Framebuffer second = RandomFrame(random, size[0], size[1], kind);
        // The text layer has a cell per terminal cell, or is scaled onto it
        // (its rows only where it has fewer than the terminal: more are
        // packed, below).
        const core::TextLayer no_text;
        const core::TextLayer text =
            random() % 2
                ? RandomText(random, terminal.columns, terminal.rows)
                : RandomText(random, terminal.columns * 2 + 1, std::max(terminal.rows - 1, 1));
        struct Step {
          const core::Framebuffer& pixels;
          const core::TextLayer& text;
          bool forget_first;
        };
        // The second frame twice: the unchanged rows are left out alike.
        const Step steps[] = {{first, no_text, false},
                              {second, text, false},
                              {second, text, false},
                              {first, text, true}};
        for (const Step& step : steps) {
          if (step.forget_first) {
            encoder.Forget();
            reference.Forget();
          }
          std::string direct, expected;
          encoder.Encode(step.pixels, step.text, palette, terminal.columns, terminal.rows, direct);
          reference.Encode(step.pixels, step.text, palette, terminal.columns, terminal.rows,
                           expected);
          ASSERT_EQ(direct, expected)
              << "terminal " << terminal.columns << " x " << terminal.rows << ", frame " << size[0]
              << " x " << size[1] << ", kind " << static_cast<int>(kind) << ", palette size "
              << int{palette.size};
        }
      }
    }
  }
}

TEST(CellEncoder, BrailleFramesEqualTheLibchafaEncodersOnRandomFramebuffers) {
  for (std::uint32_t seed = 1; seed <= 8; ++seed) ExpectSameFrames(core::SymbolKind::Braille, seed);
}

TEST(CellEncoder, HalfBlockFramesEqualTheLibchafaEncodersOnRandomFramebuffers) {
  for (std::uint32_t seed = 1; seed <= 8; ++seed)
    ExpectSameFrames(core::SymbolKind::HalfBlocks, seed);
}

// Every braille mask a cell can have (all but the full one: the cell's most
// frequent colour is never lit) and both half blocks, one cell each.
TEST(CellEncoder, EveryMaskOfOneCellEqualsTheLibchafaEncoders) {
  for (core::SymbolKind symbols : {core::SymbolKind::Braille, core::SymbolKind::HalfBlocks}) {
    const int sub_w = symbols == core::SymbolKind::Braille ? 2 : 1;
    const int sub_h = symbols == core::SymbolKind::Braille ? 4 : 2;
    const int masks = 1 << (sub_w * sub_h);
    for (int mask = 0; mask < masks; ++mask) {
      for (std::uint8_t lit : {std::uint8_t{3}, std::uint8_t{12}}) {
        core::Framebuffer cell;
        cell.Resize(sub_w, sub_h);
        cell.Fill(5);
        for (int bit = 0; bit < sub_w * sub_h; ++bit)
          if (mask >> bit & 1) cell.Set(bit % sub_w, bit / sub_w, lit);
        CellEncoder encoder(symbols);
        test::ChafaCellEncoder reference(symbols);
        std::string direct, expected;
        encoder.Encode(cell, core::TextLayer{}, core::DefaultPalette(), 1, 1, direct);
        reference.Encode(cell, core::TextLayer{}, core::DefaultPalette(), 1, 1, expected);
        ASSERT_EQ(direct, expected) << "mask " << mask << ", lit colour " << int{lit};
      }
    }
  }
}

}  // namespace

namespace {

// A text layer of more rows than the terminal (a screen scaled down onto a
// tiny terminal): every line of text keeps a row of its own, in order, and
// the labels give way to them.
TEST(CellEncoder, TextOnASmallerTerminalKeepsEveryLineAndDropsLabels) {
  core::TextLayer text{8, 16, {}};
  text.cells.resize(static_cast<std::size_t>(text.columns) * text.rows);
  const auto write = [&](int row, std::string_view line, bool label = false) {
    for (std::size_t i = 0; i < line.size(); ++i)
      text.cells[static_cast<std::size_t>(row) * text.columns + i] = {line[i], 14, label};
  };
  // Lines one and two rows apart, as the status lines stand, and a label.
  const int rows_of_lines[] = {0, 1, 3, 5, 7, 8, 10, 12, 15};
  for (int i = 0; i < 9; ++i) write(rows_of_lines[i], std::string(1, char('a' + i)));
  write(13, "740", true);
  core::Framebuffer blank;
  blank.Resize(16, 64);
  std::string out;
  CellEncoder encoder(core::SymbolKind::Braille);
  encoder.Encode(blank, text, core::DefaultPalette(), 8, 10, out);

  std::string shown;
  for (std::size_t at = out.find("\x1b[", 0); at != std::string::npos;
       at = out.find("\x1b[", at + 1)) {
    const std::size_t end = out.find_first_of("mH", at);
    const std::size_t next = out.find('\x1b', end);
    for (char c : out.substr(end + 1, next - end - 1))
      if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) shown += c;
  }
  EXPECT_EQ(shown, "abcdefghi");
}

}  // namespace
}  // namespace cirvel::graphics::encode
