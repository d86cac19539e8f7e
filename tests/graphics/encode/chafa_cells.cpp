#include "tests/graphics/encode/chafa_cells.h"

#include <chafa.h>
#include <glib.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "console/decimal_text.h"
#include "graphics/core/device.h"
#include "graphics/core/palette.h"
#include "graphics/core/raster.h"
#include "graphics/terminal/protocol_sniffing.h"
#include "vt/ansi.h"

namespace cirvel::test {

namespace core = graphics::core;

namespace {

void AppendUtf8(std::string& out, std::uint32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

}  // namespace

class ChafaCellEncoder::Encoder {
 public:
  explicit Encoder(core::SymbolKind symbols)
      : symbols_(symbols),
        sub_w_(symbols == core::SymbolKind::Braille ? 2 : 1),
        sub_h_(symbols == core::SymbolKind::Braille ? 4 : 2) {
    graphics::terminal::StartChafa();
  }
  ~Encoder() {
    if (canvas_) chafa_canvas_unref(canvas_);
  }
  Encoder(const Encoder&) = delete;
  Encoder& operator=(const Encoder&) = delete;

  // Each cell's symbol is libchafa's, chosen for the cell's pixels that
  // differ from its most frequent colour; its two colours are forced to the
  // framebuffer's own colours under the symbol and written as ANSI colours,
  // because libchafa's colours are averages and its 16-colour output would
  // show PC blue as bright blue.
  void Encode(const core::Framebuffer& pixels, const core::TextLayer& text,
              const core::PaletteType& palette, int columns, int rows, std::string& out) {
    if (columns <= 0 || rows <= 0 || pixels.width <= 0 || pixels.height <= 0) return;
    Configure(columns, rows);
    MaskCells(pixels, columns, rows);
    chafa_canvas_draw_all_pixels(canvas_, CHAFA_PIXEL_RGBA8_UNASSOCIATED, rgba_.data(), columns * 8,
                                 rows * 8, columns * 32);
    if (shown_rows_.size() != static_cast<std::size_t>(rows)) {
      shown_rows_.assign(static_cast<std::size_t>(rows), std::string());
    }
    for (int row = 0; row < rows; ++row) {
      // Each row starts with its own colours, so that a row that did not
      // change since the last frame need not be written again.
      int fg_now = -1, bg_now = -1;
      row_.clear();
      for (int column = 0; column < columns; ++column) {
        std::uint32_t symbol = chafa_canvas_get_char_at(canvas_, column, row);
        CellColours colours = ColoursUnder(pixels, columns, rows, column, row, symbol);
        int fg = PcColourOf(palette, colours.fg);
        int bg = PcColourOf(palette, colours.bg);
        if (const core::TextCell* cell = TextOver(text, columns, rows, column, row)) {
          symbol = static_cast<unsigned char>(cell->ch);
          fg = PcColourOf(palette, cell->colour);
          bg = PcColourOf(palette, colours.most);
          if (symbol < 32 || symbol > 126) symbol = ' ';
        }
        if (fg == bg && (symbol == ' ' || symbol == 0x2800)) symbol = ' ';
        if (symbol == 0) symbol = ' ';
        if (fg != fg_now || bg != bg_now) {
          vt::ansi::AppendSgr(row_, vt::ansi::ForegroundSgr(fg), vt::ansi::BackgroundSgr(bg));
          fg_now = fg;
          bg_now = bg;
        }
        AppendUtf8(row_, symbol);
      }
      std::string& shown = shown_rows_[static_cast<std::size_t>(row)];
      if (row_ == shown) continue;
      out += "\x1b[";
      console::AppendDecimal(out, row + 1);
      out += ";1H";
      out += row_;
      shown.swap(row_);
    }
  }

  // The terminal no longer shows the last frame (cleared or resized).
  void Forget() { shown_rows_.clear(); }

 private:
  // The sub-pixel (i, j) of a cell in the framebuffer, which may be larger
  // than the terminal when the screen is scaled onto it.
  std::uint8_t SubPixel(const core::Framebuffer& pixels, int columns, int rows, int column, int row,
                        int i, int j) const {
    const long across = static_cast<long>(columns) * sub_w_,
               down = static_cast<long>(rows) * sub_h_;
    int sx = static_cast<int>((static_cast<long>(column) * sub_w_ + i) * pixels.width / across);
    int sy = static_cast<int>((static_cast<long>(row) * sub_h_ + j) * pixels.height / down);
    return pixels.At(sx, sy) & 15;
  }

  // A two-tone image for libchafa, 8 x 8 pixels per cell (the size it
  // matches symbols at): white where a sub-pixel differs from the cell's most
  // frequent colour. Its foreground/background mode is the fastest, and the
  // shapes are all it has to find.
  void MaskCells(const core::Framebuffer& pixels, int columns, int rows) {
    const std::size_t stride = static_cast<std::size_t>(columns) * 32;
    rgba_.resize(stride * static_cast<std::size_t>(rows) * 8);
    std::uint8_t sub[8];
    for (int row = 0; row < rows; ++row) {
      for (int column = 0; column < columns; ++column) {
        int counts[16] = {};
        for (int j = 0; j < sub_h_; ++j)
          for (int i = 0; i < sub_w_; ++i) {
            sub[j * sub_w_ + i] = SubPixel(pixels, columns, rows, column, row, i, j);
            ++counts[sub[j * sub_w_ + i]];
          }
        int most = 0;
        for (int c = 1; c < 16; ++c)
          if (counts[c] > counts[most]) most = c;
        for (int py = 0; py < 8; ++py) {
          std::uint8_t* out = &rgba_[(static_cast<std::size_t>(row) * 8 + py) * stride +
                                     static_cast<std::size_t>(column) * 32];
          for (int px = 0; px < 8; ++px, out += 4) {
            std::uint8_t tone = sub[(py * sub_h_ / 8) * sub_w_ + px * sub_w_ / 8] != most ? 255 : 0;
            out[0] = out[1] = out[2] = tone;
            out[3] = 255;
          }
        }
      }
    }
  }

  struct CellColours {
    std::uint8_t fg = 0, bg = 0, most = 0;
  };

  // The most frequent framebuffer colour under the symbol's lit and dark
  // parts, and over the whole cell.
  CellColours ColoursUnder(const core::Framebuffer& pixels, int columns, int rows, int column,
                           int row, std::uint32_t symbol) const {
    int lit[16] = {}, dark[16] = {};
    for (int j = 0; j < sub_h_; ++j)
      for (int i = 0; i < sub_w_; ++i) {
        std::uint8_t index = SubPixel(pixels, columns, rows, column, row, i, j);
        if (Covers(symbol, i, j)) {
          ++lit[index];
        } else {
          ++dark[index];
        }
      }
    CellColours colours;
    int best_lit = 0, best_dark = 0, best_all = 0;
    for (int c = 0; c < 16; ++c) {
      if (lit[c] > best_lit) best_lit = lit[c], colours.fg = static_cast<std::uint8_t>(c);
      if (dark[c] > best_dark) best_dark = dark[c], colours.bg = static_cast<std::uint8_t>(c);
      if (lit[c] + dark[c] > best_all)
        best_all = lit[c] + dark[c], colours.most = static_cast<std::uint8_t>(c);
    }
    if (best_lit == 0) colours.fg = colours.bg;
    if (best_dark == 0) colours.bg = colours.fg;
    return colours;
  }

  // Whether the symbol's foreground covers sub-pixel (i, j) of a cell: the
  // braille dots are two columns of four, the half blocks two rows of one.
  static bool Covers(std::uint32_t symbol, int i, int j) {
    if (symbol >= 0x2800 && symbol <= 0x28FF) {
      int bit = j < 3 ? i * 3 + j : 6 + i;
      return ((symbol - 0x2800) >> bit) & 1;
    }
    switch (symbol) {
      case 0x2588: return true;
      case 0x2580: return j == 0;
      case 0x2584: return j == 1;
      default: return false;
    }
  }

  static int PcColourOf(const core::PaletteType& palette, int index) {
    return index < palette.size && index < 16 ? palette.colors[index] & 15 : index & 15;
  }

  // The text cell shown at a terminal cell; the text layer has one cell per
  // terminal cell unless the screen is scaled onto a smaller terminal.
  static const core::TextCell* TextOver(const core::TextLayer& text, int columns, int rows,
                                        int column, int row) {
    if (text.columns <= 0 || text.rows <= 0) return nullptr;
    int tc = column, tr = row;
    if (text.columns != columns || text.rows != rows) {
      tc = static_cast<int>(static_cast<long>(column) * text.columns / columns);
      tr = static_cast<int>(static_cast<long>(row) * text.rows / rows);
    }
    if (tc >= text.columns || tr >= text.rows) return nullptr;
    const core::TextCell& cell = text.At(tc, tr);
    return cell.ch != 0 ? &cell : nullptr;
  }

  void Configure(int columns, int rows) {
    if (canvas_ && columns == columns_ && rows == rows_) return;
    if (canvas_) chafa_canvas_unref(canvas_);
    columns_ = columns;
    rows_ = rows;
    ChafaSymbolMap* symbols = chafa_symbol_map_new();
    chafa_symbol_map_add_by_tags(symbols, CHAFA_SYMBOL_TAG_SPACE);
    if (symbols_ == core::SymbolKind::Braille) {
      chafa_symbol_map_add_by_tags(symbols, CHAFA_SYMBOL_TAG_BRAILLE);
    } else {
      // The Linux console's font has the half and full blocks but no braille.
      chafa_symbol_map_add_by_tags(
          symbols, static_cast<ChafaSymbolTags>(CHAFA_SYMBOL_TAG_VHALF | CHAFA_SYMBOL_TAG_SOLID));
    }
    ChafaCanvasConfig* config = chafa_canvas_config_new();
    chafa_canvas_config_set_geometry(config, columns, rows);
    chafa_canvas_config_set_canvas_mode(config, CHAFA_CANVAS_MODE_FGBG);
    chafa_canvas_config_set_fg_color(config, 0xFFFFFF);
    chafa_canvas_config_set_bg_color(config, 0x000000);
    chafa_canvas_config_set_dither_mode(config, CHAFA_DITHER_MODE_NONE);
    chafa_canvas_config_set_preprocessing_enabled(config, FALSE);
    chafa_canvas_config_set_symbol_map(config, symbols);
    chafa_canvas_config_set_work_factor(config, 0.0f);
    canvas_ = chafa_canvas_new(config);
    chafa_canvas_config_unref(config);
    chafa_symbol_map_unref(symbols);
  }

  core::SymbolKind symbols_;
  int sub_w_, sub_h_;  // pixels per cell
  ChafaCanvas* canvas_ = nullptr;
  int columns_ = 0, rows_ = 0;
  std::vector<std::uint8_t> rgba_;
  std::vector<std::string> shown_rows_;
  std::string row_;
};

ChafaCellEncoder::ChafaCellEncoder(core::SymbolKind symbols)
    : encoder_(std::make_unique<Encoder>(symbols)) {}
ChafaCellEncoder::~ChafaCellEncoder() = default;

void ChafaCellEncoder::Encode(const core::Framebuffer& pixels, const core::TextLayer& text,
                              const core::PaletteType& palette, int columns, int rows,
                              std::string& out) {
  encoder_->Encode(pixels, text, palette, columns, rows, out);
}

void ChafaCellEncoder::Forget() { encoder_->Forget(); }

}  // namespace cirvel::test
