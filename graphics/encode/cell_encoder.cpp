#include "graphics/encode/cell_encoder.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

#include "console/decimal_text.h"
#include "graphics/core/device.h"
#include "graphics/core/palette.h"
#include "graphics/core/raster.h"
#include "vt/ansi.h"

namespace cirvel::graphics::encode {

namespace {

constexpr std::uint32_t BrailleBlank = 0x2800;
constexpr std::uint32_t UpperHalfBlock = 0x2580;
constexpr std::uint32_t LowerHalfBlock = 0x2584;

// The braille dot of pixel i of a 2 x 4 cell (row-major): dots 1-3 run down
// the left column and 4-6 down the right one, 7 and 8 are the bottom row.
constexpr std::uint8_t BrailleDot[8] = {1 << 0, 1 << 3, 1 << 1, 1 << 4,
                                        1 << 2, 1 << 5, 1 << 6, 1 << 7};

int PcColourOf(const core::PaletteType& palette, int index) {
  return index < palette.size && index < 16 ? palette.colors[index] & 15 : index & 15;
}

// The braille bits of a mask of a 2 x 4 cell's pixels in row-major order.
constexpr std::array<std::uint8_t, 256> BrailleBitsTable() {
  std::array<std::uint8_t, 256> table{};
  for (unsigned mask = 0; mask < 256; ++mask)
    for (int k = 0; k < 8; ++k)
      if (mask >> k & 1) table[mask] = static_cast<std::uint8_t>(table[mask] | BrailleDot[k]);
  return table;
}
constexpr std::array<std::uint8_t, 256> BrailleBits = BrailleBitsTable();

// The number of bits set in a byte (without relying on a popcount
// instruction, which the target may lack).
constexpr std::array<std::uint8_t, 256> BitCountTable() {
  std::array<std::uint8_t, 256> table{};
  for (unsigned byte = 1; byte < 256; ++byte)
    table[byte] = static_cast<std::uint8_t>(table[byte >> 1] + (byte & 1));
  return table;
}
constexpr std::array<std::uint8_t, 256> BitCount = BitCountTable();

struct CellLook {
  std::uint32_t symbol;
  int fg, bg;  // palette indexes
};

// The symbol and colours of one cell of W x H pixels, `pixel` row-major.
template <int W, int H>
CellLook LookOf(const std::uint8_t* pixel) {
  constexpr int Count = W * H;
  constexpr unsigned All = (1u << Count) - 1;
  const int first = pixel[0];
  unsigned is_first = 0;
  for (int k = 0; k < Count; ++k) is_first |= static_cast<unsigned>(pixel[k] == first) << k;
  if (is_first == All) return {' ', first, first};
  const int second = pixel[__builtin_ctz(~is_first)];
  unsigned is_second = 0;
  for (int k = 0; k < Count; ++k) is_second |= static_cast<unsigned>(pixel[k] == second) << k;
  int most, other;
  unsigned lit;
  if ((is_first | is_second) == All) {
    // Two colours, the case of nearly every cell a line crosses.
    const int n_first = BitCount[is_first], n_second = Count - n_first;
    const bool first_most = n_first > n_second || (n_first == n_second && first < second);
    most = first_most ? first : second;
    other = first_most ? second : first;
    lit = first_most ? is_second : is_first;
  } else {
    // Three colours or more. A colour's key is its count and then its
    // index reversed, so the largest key names the most frequent colour,
    // the lower index on a tie.
    std::uint8_t counts[16] = {};
    for (int k = 0; k < Count; ++k) ++counts[pixel[k]];
    // The largest key and the next one, in one pass.
    int best = 0, next = 0;
    for (int c = 0; c < 16; ++c) {
      const int key = counts[c] << 4 | (15 - c);
      next = std::max(next, std::min(best, key));
      best = std::max(best, key);
    }
    most = 15 - (best & 15);
    other = 15 - (next & 15);
    lit = 0;
    for (int k = 0; k < Count; ++k) lit |= static_cast<unsigned>(pixel[k] != most) << k;
  }
  if constexpr (Count == 8) {
    return {BrailleBlank + BrailleBits[lit], other, most};
  } else {
    return {lit == 1 ? UpperHalfBlock : LowerHalfBlock, other, most};
  }
}

constexpr std::uint32_t FullBlock = 0x2588;

// The symbol of the lit pixels of a 1 x 2 cell (bit 0 the upper pixel): the
// half blocks, or ASCII marks at the top, the bottom and both.
constexpr std::uint32_t HalfBlockOfMask[4] = {' ', UpperHalfBlock, LowerHalfBlock, FullBlock};
constexpr std::uint32_t AsciiOfMask[4] = {' ', '\'', '.', ':'};

// The symbol and colours of one cell of W x H pixels against one background
// for the whole frame: every pixel of another colour is lit, in the colour
// of the lowest index among them.
template <int W, int H>
CellLook LookAgainst(const std::uint8_t* pixel, int background,
                     const std::uint32_t* symbol_of_mask) {
  constexpr int Count = W * H;
  unsigned lit = 0;
  int colour = 16;
  for (int k = 0; k < Count; ++k) {
    if (pixel[k] == background) continue;
    lit |= 1u << k;
    colour = std::min(colour, static_cast<int>(pixel[k]));
  }
  if (lit == 0) return {' ', background, background};
  if constexpr (Count == 8) {
    return {BrailleBlank + BrailleBits[lit], colour, background};
  } else {
    return {symbol_of_mask[lit], colour, background};
  }
}

}  // namespace

CellEncoder::CellEncoder(core::SymbolKind symbols, bool colours)
    : symbols_(symbols),
      colours_(colours),
      sub_w_(symbols == core::SymbolKind::Braille ? 2 : 1),
      sub_h_(symbols == core::SymbolKind::Braille ? 4 : 2) {
  for (int fg = 0; fg < 16; ++fg)
    for (int bg = 0; bg < 16; ++bg) {
      Sgr& sgr = sgr_[static_cast<std::size_t>(fg * 16 + bg)];
      sgr.length = static_cast<std::uint8_t>(
          vt::ansi::FormatSgr(vt::ansi::ForegroundSgr(fg), vt::ansi::BackgroundSgr(bg), sgr.bytes));
    }
}

// Each target pixel takes the nearest frame pixel, so a frame larger than
// the terminal is scaled down onto it and a smaller one up.
void CellEncoder::MapPixels(const core::Framebuffer& pixels, int columns, int rows) {
  if (pixels.width == mapped_width_ && pixels.height == mapped_height_ &&
      columns == mapped_columns_ && rows == mapped_rows_)
    return;
  const long across = static_cast<long>(columns) * sub_w_, down = static_cast<long>(rows) * sub_h_;
  source_x_.resize(static_cast<std::size_t>(across));
  source_y_.resize(static_cast<std::size_t>(down));
  for (long x = 0; x < across; ++x)
    source_x_[static_cast<std::size_t>(x)] = static_cast<int>(x * pixels.width / across);
  for (long y = 0; y < down; ++y)
    source_y_[static_cast<std::size_t>(y)] = static_cast<int>(y * pixels.height / down);
  mapped_width_ = pixels.width;
  mapped_height_ = pixels.height;
  mapped_columns_ = columns;
  mapped_rows_ = rows;
}

// A text layer of more rows than the terminal cannot be sampled like the
// pixels, which would drop whole lines of text: every row holding text
// other than labels keeps a terminal row of its own instead, in order and
// as near its place as the rows left allow, and labels give way.
void CellEncoder::MapTextRows(const core::TextLayer& text, int rows) {
  text_rows_.assign(static_cast<std::size_t>(rows), -1);
  text_packed_ = text.rows > rows;
  if (!text_packed_) {
    for (int row = 0; row < rows; ++row)
      text_rows_[static_cast<std::size_t>(row)] =
          text.rows == rows ? row : static_cast<int>(static_cast<long>(row) * text.rows / rows);
    return;
  }
  kept_rows_.clear();
  for (int tr = 0; tr < text.rows && static_cast<int>(kept_rows_.size()) < rows; ++tr) {
    const core::TextCell* cells = &text.At(0, tr);
    for (int c = 0; c < text.columns; ++c) {
      if (cells[c].ch != 0 && !cells[c].yields) {
        kept_rows_.push_back(tr);
        break;
      }
    }
  }
  const int kept = static_cast<int>(kept_rows_.size());
  int next = 0;
  for (int i = 0; i < kept; ++i) {
    const int tr = kept_rows_[static_cast<std::size_t>(i)];
    const int wanted = static_cast<int>(static_cast<long>(tr) * rows / text.rows);
    const int row = std::min(std::max(wanted, next), rows - (kept - i));
    text_rows_[static_cast<std::size_t>(row)] = tr;
    next = row + 1;
  }
}

template <int W, int H, bool OneBackground>
void CellEncoder::EncodeRows(const core::Framebuffer& pixels, const core::TextLayer& text,
                             const core::PaletteType& palette, int columns, int rows,
                             std::string& out) {
  const std::uint32_t* const symbol_of_mask =
      symbols_ == core::SymbolKind::Ascii ? AsciiOfMask : HalfBlockOfMask;
  std::uint8_t pc_colour[16];
  for (int c = 0; c < 16; ++c) pc_colour[c] = static_cast<std::uint8_t>(PcColourOf(palette, c));
  const bool has_text = text.columns > 0 && text.rows > 0;
  const bool text_scaled = text.columns != columns;
  // A cell writes at most its colours (copied whole) and a three-byte symbol.
  constexpr std::size_t CellBytes = sizeof(Sgr::bytes) + 3;
  if (row_.size() < static_cast<std::size_t>(columns) * CellBytes)
    row_.resize(static_cast<std::size_t>(columns) * CellBytes);
  const std::uint8_t* source_rows[H];
  for (int row = 0; row < rows; ++row) {
    for (int j = 0; j < H; ++j)
      source_rows[j] =
          &pixels
               .pixels[static_cast<std::size_t>(source_y_[static_cast<std::size_t>(row * H + j)]) *
                       static_cast<std::size_t>(pixels.width)];
    // The text layer has one cell per terminal cell unless the screen is
    // scaled onto a smaller terminal.
    const core::TextCell* text_row = nullptr;
    if (has_text) {
      const int tr = text_rows_[static_cast<std::size_t>(row)];
      if (tr >= 0 && tr < text.rows) text_row = &text.At(0, tr);
    }
    // Each row starts with its own colours, so that a row that did not
    // change since the last frame need not be written again. Without
    // colours every cell stands in the terminal's own, and none is sent.
    int fg_now = colours_ ? -1 : 0, bg_now = fg_now;
    char* const start = row_.data();
    char* p = start;
    for (int column = 0; column < columns; ++column) {
      std::uint8_t cell[W * H];
      const int* xs = &source_x_[static_cast<std::size_t>(column * W)];
      for (int j = 0; j < H; ++j)
        for (int i = 0; i < W; ++i) cell[j * W + i] = source_rows[j][xs[i]] & 15;
      CellLook look;
      if constexpr (OneBackground) {
        look = LookAgainst<W, H>(cell, background_, symbol_of_mask);
      } else {
        look = LookOf<W, H>(cell);
      }
      std::uint32_t symbol = look.symbol;
      int fg = pc_colour[look.fg];
      int bg = pc_colour[look.bg];
      if (text_row != nullptr) {
        const int tc = text_scaled
                           ? static_cast<int>(static_cast<long>(column) * text.columns / columns)
                           : column;
        const core::TextCell& over = text_row[tc];
        if (over.ch != 0 && !(over.yields && text_packed_)) {
          symbol = static_cast<unsigned char>(over.ch);
          fg = PcColourOf(palette, over.colour);
          if (symbol < 32 || symbol > 126) symbol = ' ';
        }
      }
      if constexpr (OneBackground) {
        if (!colours_) fg = bg = 0;
      }
      if (fg != fg_now || bg != bg_now) {
        const Sgr& sgr = sgr_[static_cast<std::size_t>(fg * 16 + bg)];
        std::memcpy(p, sgr.bytes, sizeof sgr.bytes);
        p += sgr.length;
        fg_now = fg;
        bg_now = bg;
      }
      if (symbol < 0x80) {
        *p++ = static_cast<char>(symbol);
      } else {
        *p++ = static_cast<char>(0xE0 | (symbol >> 12));
        *p++ = static_cast<char>(0x80 | ((symbol >> 6) & 0x3F));
        *p++ = static_cast<char>(0x80 | (symbol & 0x3F));
      }
    }
    const std::string_view written(start, static_cast<std::size_t>(p - start));
    std::string& shown = shown_rows_[static_cast<std::size_t>(row)];
    if (written == shown) continue;
    out += "\x1b[";
    console::AppendDecimal(out, row + 1);
    out += ";1H";
    out += written;
    shown.assign(written);
  }
}

void CellEncoder::Encode(const core::Framebuffer& pixels, const core::TextLayer& text,
                         const core::PaletteType& palette, int columns, int rows,
                         std::string& out) {
  if (columns <= 0 || rows <= 0 || pixels.width <= 0 || pixels.height <= 0) return;
  MapPixels(pixels, columns, rows);
  if (shown_rows_.size() != static_cast<std::size_t>(rows))
    shown_rows_.assign(static_cast<std::size_t>(rows), std::string());
  MapTextRows(text, rows);
  // ASCII has no symbol of two colours, and a picture without colours
  // shows only what differs from its background: both are drawn against
  // the frame's most frequent colour.
  const bool one_background = symbols_ == core::SymbolKind::Ascii || !colours_;
  if (one_background) background_ = MostFrequentColour(pixels);
  if (symbols_ == core::SymbolKind::Braille) {
    if (one_background) {
      EncodeRows<2, 4, true>(pixels, text, palette, columns, rows, out);
    } else {
      EncodeRows<2, 4, false>(pixels, text, palette, columns, rows, out);
    }
  } else if (one_background) {
    EncodeRows<1, 2, true>(pixels, text, palette, columns, rows, out);
  } else {
    EncodeRows<1, 2, false>(pixels, text, palette, columns, rows, out);
  }
}

int CellEncoder::MostFrequentColour(const core::Framebuffer& pixels) {
  std::array<long, 16> counts{};
  for (std::uint8_t pixel : pixels.pixels) ++counts[pixel & 15];
  return static_cast<int>(std::max_element(counts.begin(), counts.end()) - counts.begin());
}

}  // namespace cirvel::graphics::encode
