#include "sixel.h"

#include <algorithm>

#include "ansi.h"

namespace cirvel::graph {

namespace {

// One colour's sixels of a band, runs of more than three as "!count", the
// last run of empty sixels left out.
void AppendRuns(const std::uint8_t* sixels, int width, std::string& out) {
  int last = width - 1;
  while (last >= 0 && sixels[last] == 0) --last;
  for (int x = 0; x <= last;) {
    const std::uint8_t value = sixels[x];
    int run = 1;
    while (x + run <= last && sixels[x + run] == value) ++run;
    const char symbol = static_cast<char>(63 + value);
    if (run > 3) {
      out += '!';
      ansi::AppendDecimal(out, run);
      out += symbol;
    } else {
      out.append(static_cast<std::size_t>(run), symbol);
    }
    x += run;
  }
}

}  // namespace

void SixelEncoder::Encode(const Framebuffer& pixels, const PaletteType& palette, int width, int height,
            std::string& out) {
  out += "\x1bP0;1;0q\"1;1;";
  ansi::AppendDecimal(out, width);
  out += ';';
  ansi::AppendDecimal(out, height);
  const int colours = std::min(std::max<int>(palette.Size, 2), 16);
  for (int c = 0; c < colours; ++c) {
    std::uint32_t rgb = IndexRgb(palette, c);
    out += '#';
    ansi::AppendDecimal(out, c);
    out += ";2";
    for (int shift : {16, 8, 0}) {
      out += ';';
      ansi::AppendDecimal(out, (static_cast<int>((rgb >> shift) & 255) * 100 + 127) / 255);
    }
  }
  std::uint8_t fold[256];
  for (int i = 0; i < 256; ++i) fold[i] = static_cast<std::uint8_t>(i % colours);
  const std::size_t stride = static_cast<std::size_t>(width);
  sixels_.assign(stride * 16, 0);
  rows_.Prepare(pixels, width, height);
  // xterm paints every sixel bit it is sent, whatever height the raster
  // attributes declare, and leaves the cursor on the row of the lowest one:
  // the last band carries only the picture's own rows, so any height is
  // shown as it is and reaches no further.
  for (int top = 0; top < height; top += 6) {
    unsigned present = 0;
    for (int k = 0; k < 6 && top + k < height; ++k) {
      const std::uint8_t* row = rows_.Row(top + k);
      const std::uint8_t bit = static_cast<std::uint8_t>(1 << k);
      std::uint8_t* sixels = sixels_.data();
      for (int x = 0; x < width; ++x) {
        const unsigned c = fold[row[x]];
        present |= 1u << c;
        sixels[c * stride + static_cast<std::size_t>(x)] |= bit;
      }
    }
    bool first = true;
    for (int c = 0; c < colours; ++c) {
      if (!(present & (1u << c))) continue;
      if (!first) out += '$';
      first = false;
      out += '#';
      ansi::AppendDecimal(out, c);
      std::uint8_t* sixels = &sixels_[static_cast<std::size_t>(c) * stride];
      AppendRuns(sixels, width, out);
      std::fill(sixels, sixels + stride, std::uint8_t{0});
    }
    if (top + 6 < height) out += '-';
  }
  out += "\x1b\\";
}

}  // namespace cirvel::graph
