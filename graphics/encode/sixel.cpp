#include "graphics/encode/sixel.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>

#include "console/decimal_text.h"
#include "graphics/core/palette.h"
#include "graphics/core/parallel_parts.h"
#include "vt/ansi.h"

namespace cirvel::graphics::core {
struct Framebuffer;
}  // namespace cirvel::graphics::core

namespace cirvel::graphics::encode {

namespace {

constexpr int BandRows = 6;
// Below this many pixels a picture is encoded here in one part: waking the
// workers would cost more than it saves.
constexpr long PixelsWorthParts = 1 << 20;
// Parts per thread, so that a thread whose bands are all background does
// not wait for one whose bands are busy.
constexpr int PartsPerThread = 2;
// Pads the rows of a last band below the picture: no colour matches it.
constexpr std::uint8_t NoColour = 255;

std::uint64_t Word(const std::uint8_t* bytes) {
  std::uint64_t word;
  std::memcpy(&word, bytes, sizeof word);
  return word;
}

void AppendRun(std::uint8_t sixel, int run, std::string& out) {
  const char symbol = static_cast<char>(63 + sixel);
  if (run > 3) {
    out += '!';
    console::AppendDecimal(out, run);
    out += symbol;
  } else {
    out.append(static_cast<std::size_t>(run), symbol);
  }
}

// One colour's sixels of a band, runs of more than three as "!count", the
// last run of empty sixels left out. A line's colour has mostly empty
// sixels, which are passed over a word at a time.
void AppendRuns(const std::uint8_t* sixels, int width, std::string& out) {
  int end = width;
  while (end >= 8 && Word(sixels + end - 8) == 0) end -= 8;
  while (end > 0 && sixels[end - 1] == 0) --end;
  for (int x = 0; x < end;) {
    const std::uint8_t value = sixels[x];
    const std::uint64_t same = 0x0101010101010101u * value;
    int run = 1;
    while (x + run + 8 <= end && Word(sixels + x + run) == same) run += 8;
    while (x + run < end && sixels[x + run] == value) ++run;
    AppendRun(value, run, out);
    x += run;
  }
}

// Sixteen pixels at a time, in the vector registers of any processor the
// compiler targets (SSE2, NEON, ...).
using Bytes16 = std::uint8_t __attribute__((vector_size(16)));

Bytes16 Load16(const std::uint8_t* bytes) {
  Bytes16 v;
  std::memcpy(&v, bytes, sizeof v);
  return v;
}

// The first columns of the band's groups of sixteen that show more than
// `ground`; the others need no pass of any other colour.
void BusyColumns(const std::uint8_t* band, std::size_t stride, std::uint8_t ground,
                 std::vector<std::uint32_t>& busy) {
  busy.clear();
  const Bytes16 g = Bytes16{} + ground;
  for (std::size_t x = 0; x < stride; x += 16) {
    Bytes16 other{};
    for (int k = 0; k < BandRows; ++k)
      other |=
          reinterpret_cast<Bytes16>(Load16(band + x + static_cast<std::size_t>(k) * stride) != g);
    std::uint64_t halves[2];
    std::memcpy(halves, &other, sizeof halves);
    if ((halves[0] | halves[1]) != 0) busy.push_back(static_cast<std::uint32_t>(x));
  }
}

// Bit k of each column's sixel is set where row k of the band shows
// `colour`, in the busy groups of columns; the other sixels stay 0.
// `stride` is a multiple of 16, the columns past the picture padded with
// NoColour. Returns whether any bit is set.
bool ColourSixels(const std::uint8_t* band, std::size_t stride,
                  const std::vector<std::uint32_t>& busy, std::uint8_t colour,
                  std::uint8_t* sixels) {
  const Bytes16 c = Bytes16{} + colour;
  Bytes16 any{};
  for (const std::uint32_t x : busy) {
    const std::uint8_t* column = band + x;
    Bytes16 sixel{};
    for (int k = 0; k < BandRows; ++k)
      sixel |=
          reinterpret_cast<Bytes16>(Load16(column + static_cast<std::size_t>(k) * stride) == c) &
          static_cast<std::uint8_t>(1 << k);
    std::memcpy(sixels + x, &sixel, sizeof sixel);
    any |= sixel;
  }
  std::uint64_t halves[2];
  std::memcpy(halves, &any, sizeof halves);
  return (halves[0] | halves[1]) != 0;
}

// The colour of most pixels on the band's first row, which is the colour
// of most of the band wherever the picture is lines on a background.
int MostFrequentColour(const std::uint8_t* row, int width, int colours) {
  int counts[16] = {};
  for (int x = 0; x < width; ++x) ++counts[row[x]];
  return static_cast<int>(std::max_element(counts, counts + colours) - counts);
}

}  // namespace

void SixelEncoder::FoldBand(Part& part, int top, int rows, int width, int colours) {
  const std::size_t w = static_cast<std::size_t>(width);
  const std::size_t stride = part.band.size() / BandRows;
  // Two, four and sixteen colours fold by a mask, which vectorises; other
  // counts by a table.
  const bool power_of_two = (colours & (colours - 1)) == 0;
  const std::uint8_t mask = static_cast<std::uint8_t>(colours - 1);
  std::uint8_t fold[256];
  if (!power_of_two)
    for (int i = 0; i < 256; ++i) fold[i] = static_cast<std::uint8_t>(i % colours);
  for (int k = 0; k < BandRows; ++k) {
    std::uint8_t* folded = &part.band[static_cast<std::size_t>(k) * stride];
    if (k >= rows) {
      std::fill(folded, folded + w, NoColour);
      continue;
    }
    const std::uint8_t* row = part.rows.Row(top + k);
    if (power_of_two) {
      std::size_t x = 0;
      for (; x + 16 <= w; x += 16) {
        const Bytes16 v = Load16(row + x) & mask;
        std::memcpy(folded + x, &v, sizeof v);
      }
      for (; x < w; ++x) folded[x] = row[x] & mask;
    } else {
      for (std::size_t x = 0; x < w; ++x) folded[x] = fold[row[x]];
    }
  }
}

void SixelEncoder::EncodeBands(Part& part, const core::Framebuffer& pixels, int first_band,
                               int end_band, int width, int height, int colours) {
  const std::size_t stride = (static_cast<std::size_t>(width) + 15) / 16 * 16;
  part.band.assign(stride * BandRows, NoColour);
  part.sixels.assign(stride, 0);
  part.rows.Prepare(pixels, width, height);
  part.out.clear();
  part.first_ground = -1;
  part.lead = 0;
  std::string& out = part.out;
  int current = -1;  // the colour the terminal paints with
  // xterm paints every sixel bit it is sent, whatever height the raster
  // attributes declare, and leaves the cursor on the row of the lowest one:
  // the last band carries only the picture's own rows, so any height is
  // shown as it is and reaches no further.
  for (int band = first_band; band < end_band; ++band) {
    const int top = band * BandRows;
    const int rows = std::min(BandRows, height - top);
    FoldBand(part, top, rows, width, colours);
    const int ground = MostFrequentColour(part.band.data(), width, colours);
    if (band == first_band) part.first_ground = ground;
    if (ground != current) {
      out += '#';
      console::AppendDecimal(out, ground);
      current = ground;
    }
    if (band == first_band) part.lead = out.size();
    AppendRun(static_cast<std::uint8_t>((1 << rows) - 1), width, out);
    BusyColumns(part.band.data(), stride, static_cast<std::uint8_t>(ground), part.busy);
    if (!part.busy.empty()) {
      for (int c = 0; c < colours; ++c) {
        if (c == ground) continue;
        if (!ColourSixels(part.band.data(), stride, part.busy, static_cast<std::uint8_t>(c),
                          part.sixels.data()))
          continue;
        out += "$#";
        console::AppendDecimal(out, c);
        current = c;
        AppendRuns(part.sixels.data(), width, out);
      }
      for (const std::uint32_t x : part.busy)
        std::fill_n(part.sixels.data() + x, 16, std::uint8_t{0});
    }
    if (top + BandRows < height) out += '-';
  }
  part.last_colour = current;
}

void SixelEncoder::Encode(const core::Framebuffer& pixels, const core::PaletteType& palette,
                          int width, int height, std::string& out) {
  out += "\x1bP0;1;0q\"1;1;";
  console::AppendDecimal(out, width);
  out += ';';
  console::AppendDecimal(out, height);
  const int colours = std::min(std::max<int>(palette.size, 2), 16);
  for (int c = 0; c < colours; ++c) {
    std::uint32_t rgb = core::IndexRgb(palette, c);
    out += '#';
    console::AppendDecimal(out, c);
    out += ";2";
    for (int shift : {16, 8, 0}) {
      out += ';';
      console::AppendDecimal(out, (static_cast<int>((rgb >> shift) & 255) * 100 + 127) / 255);
    }
  }
  const int bands = (height + BandRows - 1) / BandRows;
  const long area = static_cast<long>(width) * height;
  const int count =
      area < PixelsWorthParts ? 1 : std::min(bands, core::PartThreads() * PartsPerThread);
  if (parts_.size() < static_cast<std::size_t>(count))
    parts_.resize(static_cast<std::size_t>(count));
  core::ForEachPart(count, [&](int k) {
    EncodeBands(parts_[static_cast<std::size_t>(k)], pixels, bands * k / count,
                bands * (k + 1) / count, width, height, colours);
  });
  int current = -1;
  for (int k = 0; k < count; ++k) {
    const Part& part = parts_[static_cast<std::size_t>(k)];
    const std::size_t skipped = part.first_ground == current ? part.lead : 0;
    out.append(part.out, skipped, std::string::npos);
    if (part.last_colour >= 0) current = part.last_colour;
  }
  out += "\x1b\\";
}

}  // namespace cirvel::graphics::encode
