#include "devices_terminal.h"

#include <chafa.h>
#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ansi.h"
#include "terminal_answers.h"

namespace cirvel::graph {

// ---------------------------------------------------------------- modes

bool TerminalPaletteOfMode(std::int16_t mode, PaletteType& palette) {
  switch (mode) {
    case 0: palette = DefaultPalette(); return true;
    case 1: palette = FourColourPalette(); return true;
    case 2: palette = TwoColourPalette(); return true;
    default: return false;
  }
}

void PixelDeviceSize(const TerminalAccess::Size& size, int& width, int& height) {
  if (size.pixel_width <= 0 || size.pixel_height <= 0 || size.rows <= 1) {
    width = 640;
    height = 480;
    return;
  }
  width = size.pixel_width;
  height = size.pixel_height - size.pixel_height / size.rows;
  // Sixel images grow in bands of six rows; a whole number of bands is
  // shown without scaling.
  height -= height % 6;
  width = std::max(width, 64);
  height = std::max(height, 48);
}

CharacterGeometry CharacterDeviceGeometry(const TerminalAccess::Size& size, SymbolKind symbols) {
  CharacterGeometry geometry;
  geometry.cell_width = symbols == SymbolKind::Braille ? 2 : 1;
  geometry.cell_height = symbols == SymbolKind::Braille ? 4 : 2;
  int columns = std::max(size.columns, 1), rows = std::max(size.rows, 1);
  // The pictures keep four text lines free above and below the circle; a
  // smaller screen is drawn at this height and scaled down onto the
  // terminal, so that the circle keeps a positive size.
  const int smallest = 8 * (geometry.cell_height + 3) + 8;
  geometry.width = std::max(columns * geometry.cell_width, smallest);
  geometry.height = std::max(rows * geometry.cell_height, smallest);
  // A pixel is cell_width / cell_height of a cell, and both kinds split a
  // cell so that the pixel's shape is 2 x (cell width / cell height).
  if (size.pixel_width > 0 && size.pixel_height > 0 && size.columns > 0 && size.rows > 0) {
    long xasp = 2L * StandardYasp * size.pixel_width * size.rows /
                (static_cast<long>(size.pixel_height) * size.columns);
    geometry.xasp = static_cast<std::uint16_t>(std::clamp(xasp, 1000L, 60000L));
  }
  return geometry;
}

// ------------------------------------------------------- libchafa shared

namespace {

struct ChafaStart {
  ChafaStart() { chafa_set_n_threads(1); }
};
void StartChafa() { static ChafaStart started; }

// The variables libchafa's terminal database looks at.
constexpr const char* EnvironmentNames[] = {
    "TERM", "TERM_PROGRAM", "COLORTERM", "VTE_VERSION", "KITTY_WINDOW_ID", "MLTERM",
    "WEZTERM_EXECUTABLE", "WT_SESSION", "KONSOLE_VERSION", "LC_TERMINAL", "TMUX"};

ChafaTermInfo* DetectTermInfo(const std::vector<std::string>& assignments) {
  StartChafa();
  std::vector<gchar*> envp;
  for (const std::string& a : assignments) envp.push_back(const_cast<gchar*>(a.c_str()));
  envp.push_back(nullptr);
  return chafa_term_db_detect(chafa_term_db_get_default(), envp.data());
}

PixelProtocol ProtocolOf(const ChafaTermInfo* info) {
  if (chafa_term_info_have_seq(info, CHAFA_TERM_SEQ_BEGIN_KITTY_IMMEDIATE_IMAGE_V1))
    return PixelProtocol::Kitty;
  if (chafa_term_info_have_seq(info, CHAFA_TERM_SEQ_BEGIN_ITERM2_IMAGE))
    return PixelProtocol::Iterm2;
  if (chafa_term_info_have_seq(info, CHAFA_TERM_SEQ_BEGIN_SIXELS)) return PixelProtocol::Sixel;
  return PixelProtocol::None;
}

}  // namespace

PixelProtocol ProtocolFromEnvironment(TerminalAccess& terminal) {
  std::vector<std::string> assignments;
  for (const char* name : EnvironmentNames) {
    std::string value = terminal.Environment(name);
    if (!value.empty()) assignments.push_back(std::string(name) + "=" + value);
  }
  ChafaTermInfo* info = DetectTermInfo(assignments);
  PixelProtocol protocol = ProtocolOf(info);
  chafa_term_info_unref(info);
  return protocol;
}

// -------------------------------------------------------- pixel frames

namespace {

// The framebuffer's rows scaled to width x height, each target pixel taking
// the nearest source pixel so that whole factors copy pixels exactly. An
// unscaled row is the framebuffer's own.
class ScaledRows {
 public:
  void Prepare(const Framebuffer& pixels, int width, int height) {
    pixels_ = &pixels;
    width_ = width;
    height_ = height;
    if (width == pixels.width) return;
    source_x_.resize(static_cast<std::size_t>(width));
    row_.resize(static_cast<std::size_t>(width));
    for (int x = 0; x < width; ++x)
      source_x_[static_cast<std::size_t>(x)] =
          static_cast<int>(static_cast<long>(x) * pixels.width / width);
  }
  // Row y (0 <= y < height) of palette indexes, valid until the next call.
  const std::uint8_t* Row(int y) {
    int sy = static_cast<int>(static_cast<long>(y) * pixels_->height / height_);
    const std::uint8_t* source = &pixels_->pixels[static_cast<std::size_t>(sy) * pixels_->width];
    if (width_ == pixels_->width) return source;
    for (int x = 0; x < width_; ++x) row_[static_cast<std::size_t>(x)] = source[source_x_[static_cast<std::size_t>(x)]];
    return row_.data();
  }

 private:
  const Framebuffer* pixels_ = nullptr;
  int width_ = 0, height_ = 0;
  std::vector<int> source_x_;
  std::vector<std::uint8_t> row_;
};

// Sixel image of the framebuffer scaled to width x height: the palette
// exactly, then per band of six rows one run-length coded pass per colour
// present. A colour's sixels in a band are gathered in one sweep over the
// band's pixels, so the cost is O(width * height + width * colours present
// per band).
class SixelEncoder {
 public:
  void Encode(const Framebuffer& pixels, const PaletteType& palette, int width, int height,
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

 private:
  // One colour's sixels of a band, runs of more than three as "!count", the
  // last run of empty sixels left out.
  static void AppendRuns(const std::uint8_t* sixels, int width, std::string& out) {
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

  ScaledRows rows_;
  std::vector<std::uint8_t> sixels_;  // per colour, one sixel per column
};

// An indexed-colour PNG file in memory, four bits a pixel, written with the
// fastest compression: the pictures are long runs of the background with
// thin lines, which run-length deflate packs to a few tens of kilobytes.
// The buffers are kept from frame to frame.
class PngEncoder {
 public:
  // The framebuffer scaled to width x height in the top left corner of a
  // padded_width x padded_height image whose remaining pixels are index 0.
  // Empty when libpng fails.
  const std::vector<std::uint8_t>& Encode(const Framebuffer& pixels, const PaletteType& palette,
                                          int width, int height, int padded_width,
                                          int padded_height) {
    file_.clear();
    ChoosePaletteEntries(palette);
    rows_.Prepare(pixels, width, height);
    packed_.resize(static_cast<std::size_t>(padded_width + 1) / 2);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
      png_destroy_write_struct(&png, nullptr);
      return file_;
    }
    // libpng reports errors by longjmp; nothing with a destructor lives in
    // this frame past this point.
    if (setjmp(png_jmpbuf(png))) {
      png_destroy_write_struct(&png, &info);
      file_.clear();
      return file_;
    }
    png_set_write_fn(png, this, &PngEncoder::Write, nullptr);
    png_set_IHDR(png, info, static_cast<png_uint_32>(padded_width),
                 static_cast<png_uint_32>(padded_height), 4, PNG_COLOR_TYPE_PALETTE,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_PLTE(png, info, entries_, entry_count_);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_compression_level(png, Z_BEST_SPEED);
    png_set_compression_strategy(png, Z_RLE);
    png_set_compression_buffer_size(png, 1 << 16);
    png_write_info(png, info);
    for (int y = 0; y < padded_height; ++y) {
      std::fill(packed_.begin(), packed_.end(), static_cast<std::uint8_t>(entry_of_[0] * 17));
      if (y < height) {
        const std::uint8_t* row = rows_.Row(y);
        std::uint8_t* out = packed_.data();
        int x = 0;
        for (; x + 1 < width; x += 2)
          *out++ = static_cast<std::uint8_t>(entry_of_[row[x]] << 4 | entry_of_[row[x + 1]]);
        if (x < width) *out = static_cast<std::uint8_t>(entry_of_[row[x]] << 4 | (*out & 15));
      }
      png_write_row(png, packed_.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return file_;
  }

 private:
  // Every index shows one of the 16 PC colours; equal colours share an entry.
  void ChoosePaletteEntries(const PaletteType& palette) {
    entry_count_ = 0;
    for (int i = 0; i < 256; ++i) {
      std::uint32_t rgb = IndexRgb(palette, i);
      png_color colour{static_cast<png_byte>(rgb >> 16), static_cast<png_byte>(rgb >> 8),
                       static_cast<png_byte>(rgb)};
      int e = 0;
      while (e < entry_count_ && !(entries_[e].red == colour.red &&
                                   entries_[e].green == colour.green &&
                                   entries_[e].blue == colour.blue))
        ++e;
      if (e == entry_count_) entries_[entry_count_++] = colour;
      entry_of_[i] = static_cast<std::uint8_t>(e);
    }
  }

  static void Write(png_structp png, png_bytep data, png_size_t length) {
    auto* self = static_cast<PngEncoder*>(png_get_io_ptr(png));
    self->file_.insert(self->file_.end(), data, data + length);
  }

  ScaledRows rows_;
  png_color entries_[16] = {};
  int entry_count_ = 0;
  std::uint8_t entry_of_[256] = {};
  std::vector<std::uint8_t> packed_;
  std::vector<std::uint8_t> file_;
};

// Appends the base64 text of bytes [begin, end).
void AppendBase64(std::string& out, const std::uint8_t* begin, const std::uint8_t* end) {
  static constexpr char Alphabet[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  const std::size_t length = static_cast<std::size_t>(end - begin);
  std::size_t at = out.size();
  out.resize(at + (length + 2) / 3 * 4);
  char* text = &out[at];
  for (; end - begin >= 3; begin += 3) {
    const unsigned triple = static_cast<unsigned>(begin[0] << 16 | begin[1] << 8 | begin[2]);
    *text++ = Alphabet[triple >> 18];
    *text++ = Alphabet[(triple >> 12) & 63];
    *text++ = Alphabet[(triple >> 6) & 63];
    *text++ = Alphabet[triple & 63];
  }
  if (end - begin > 0) {
    const unsigned triple =
        static_cast<unsigned>(begin[0] << 16 | (end - begin > 1 ? begin[1] << 8 : 0));
    *text++ = Alphabet[triple >> 18];
    *text++ = Alphabet[(triple >> 12) & 63];
    *text++ = end - begin > 1 ? Alphabet[(triple >> 6) & 63] : '=';
    *text++ = '=';
  }
}

// Keeps its buffers while the terminal's size stays the same.
class PixelEncoder {
 public:
  explicit PixelEncoder(PixelProtocol protocol) : protocol_(protocol) {}

  void Encode(const Framebuffer& pixels, const PaletteType& palette, int columns, int rows,
              int cell_width, int cell_height, std::string& out) {
    if (pixels.width <= 0 || pixels.height <= 0) return;
    // The frame shrinks to fit a terminal that became smaller, keeping its
    // shape; it never grows.
    int width = pixels.width, height = pixels.height;
    if (cell_width > 0 && cell_height > 0 && columns > 0 && rows > 1) {
      long room_w = static_cast<long>(columns) * cell_width;
      long room_h = static_cast<long>(rows - 1) * cell_height;
      if (width > room_w || height > room_h) {
        double scale = std::min(static_cast<double>(room_w) / width,
                                static_cast<double>(room_h) / height);
        width = std::max(1, static_cast<int>(width * scale));
        height = std::max(6, static_cast<int>(height * scale));
      }
    } else {
      cell_width = 8;
      cell_height = 16;
    }
    if (protocol_ == PixelProtocol::Sixel) {
      sixels_.Encode(pixels, palette, width, height - height % 6, out);
      return;
    }
    // The terminal fits kitty and iTerm2 images to the cells they cover; an
    // image of exactly those cells' pixels is shown without scaling.
    const int across = (width + cell_width - 1) / cell_width;
    const int down = (height + cell_height - 1) / cell_height;
    const std::vector<std::uint8_t>& file =
        png_.Encode(pixels, palette, width, height, across * cell_width, down * cell_height);
    if (file.empty()) return;
    if (protocol_ == PixelProtocol::Kitty) {
      AppendKitty(file, across, down, out);
    } else {
      AppendIterm2(file, across, down, out);
    }
  }

 private:
  // kitty takes the base64 text in pieces of at most 4096 characters, each
  // but the last marked m=1; only the first carries the image's keys, and
  // q=2 keeps the terminal from answering into the key input.
  static void AppendKitty(const std::vector<std::uint8_t>& file, int across, int down,
                          std::string& out) {
    constexpr std::size_t Piece = 4096 / 4 * 3;
    const std::uint8_t* data = file.data();
    const std::uint8_t* end = data + file.size();
    out += "\x1b_Ga=T,f=100,c=";
    ansi::AppendDecimal(out, across);
    out += ",r=";
    ansi::AppendDecimal(out, down);
    out += ",q=2,";
    do {
      const std::uint8_t* piece_end = static_cast<std::size_t>(end - data) > Piece ? data + Piece : end;
      out += piece_end == end ? "m=0;" : "m=1;";
      AppendBase64(out, data, piece_end);
      out += "\x1b\\";
      data = piece_end;
      if (data != end) out += "\x1b_G";
    } while (data != end);
  }

  // iTerm2 takes the whole file in one sequence, its size in cells.
  static void AppendIterm2(const std::vector<std::uint8_t>& file, int across, int down,
                           std::string& out) {
    out += "\x1b]1337;File=inline=1;width=";
    ansi::AppendDecimal(out, across);
    out += ";height=";
    ansi::AppendDecimal(out, down);
    out += ";preserveAspectRatio=0;size=";
    ansi::AppendDecimal(out, static_cast<int>(file.size()));
    out += ':';
    AppendBase64(out, file.data(), file.data() + file.size());
    out += '\a';
  }

  PixelProtocol protocol_;
  SixelEncoder sixels_;
  PngEncoder png_;
};

// ---------------------------------------------------- character frames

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

class CharacterEncoder {
 public:
  explicit CharacterEncoder(SymbolKind symbols)
      : symbols_(symbols),
        sub_w_(symbols == SymbolKind::Braille ? 2 : 1),
        sub_h_(symbols == SymbolKind::Braille ? 4 : 2) {
    StartChafa();
  }
  ~CharacterEncoder() {
    if (canvas_) chafa_canvas_unref(canvas_);
  }
  CharacterEncoder(const CharacterEncoder&) = delete;
  CharacterEncoder& operator=(const CharacterEncoder&) = delete;

  // Each cell's symbol is libchafa's, chosen for the cell's pixels that
  // differ from its most frequent colour; its two colours are forced to the
  // framebuffer's own colours under the symbol and written as ANSI colours,
  // because libchafa's colours are averages and its 16-colour output would
  // show PC blue as bright blue.
  void Encode(const Framebuffer& pixels, const TextLayer& text, const PaletteType& palette,
              int columns, int rows, std::string& out) {
    if (columns <= 0 || rows <= 0 || pixels.width <= 0 || pixels.height <= 0) return;
    Configure(columns, rows);
    MaskCells(pixels, columns, rows);
    chafa_canvas_draw_all_pixels(canvas_, CHAFA_PIXEL_RGBA8_UNASSOCIATED, rgba_.data(),
                                 columns * 8, rows * 8, columns * 32);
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
        if (const TextCell* cell = TextOver(text, columns, rows, column, row)) {
          symbol = static_cast<unsigned char>(cell->ch);
          fg = PcColourOf(palette, cell->colour);
          bg = PcColourOf(palette, colours.most);
          if (symbol < 32 || symbol > 126) symbol = ' ';
        }
        if (fg == bg && (symbol == ' ' || symbol == 0x2800)) symbol = ' ';
        if (symbol == 0) symbol = ' ';
        if (fg != fg_now || bg != bg_now) {
          ansi::AppendSgr(row_, ansi::ForegroundSgr(fg), ansi::BackgroundSgr(bg));
          fg_now = fg;
          bg_now = bg;
        }
        AppendUtf8(row_, symbol);
      }
      std::string& shown = shown_rows_[static_cast<std::size_t>(row)];
      if (row_ == shown) continue;
      out += "\x1b[";
      ansi::AppendDecimal(out, row + 1);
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
  std::uint8_t SubPixel(const Framebuffer& pixels, int columns, int rows, int column, int row,
                        int i, int j) const {
    const long across = static_cast<long>(columns) * sub_w_, down = static_cast<long>(rows) * sub_h_;
    int sx = static_cast<int>((static_cast<long>(column) * sub_w_ + i) * pixels.width / across);
    int sy = static_cast<int>((static_cast<long>(row) * sub_h_ + j) * pixels.height / down);
    return pixels.At(sx, sy) & 15;
  }

  // A two-tone image for libchafa, 8 x 8 pixels per cell (the size it
  // matches symbols at): white where a sub-pixel differs from the cell's most
  // frequent colour. Its foreground/background mode is the fastest, and the
  // shapes are all it has to find.
  void MaskCells(const Framebuffer& pixels, int columns, int rows) {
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
  CellColours ColoursUnder(const Framebuffer& pixels, int columns, int rows, int column, int row,
                           std::uint32_t symbol) const {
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
      if (lit[c] + dark[c] > best_all) best_all = lit[c] + dark[c], colours.most = static_cast<std::uint8_t>(c);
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

  static int PcColourOf(const PaletteType& palette, int index) {
    return index < palette.Size && index < 16 ? palette.Colors[index] & 15 : index & 15;
  }

  // The text cell shown at a terminal cell; the text layer has one cell per
  // terminal cell unless the screen is scaled onto a smaller terminal.
  static const TextCell* TextOver(const TextLayer& text, int columns, int rows, int column,
                                  int row) {
    if (text.columns <= 0 || text.rows <= 0) return nullptr;
    int tc = column, tr = row;
    if (text.columns != columns || text.rows != rows) {
      tc = static_cast<int>(static_cast<long>(column) * text.columns / columns);
      tr = static_cast<int>(static_cast<long>(row) * text.rows / rows);
    }
    if (tc >= text.columns || tr >= text.rows) return nullptr;
    const TextCell& cell = text.At(tc, tr);
    return cell.ch != 0 ? &cell : nullptr;
  }

  void Configure(int columns, int rows) {
    if (canvas_ && columns == columns_ && rows == rows_) return;
    if (canvas_) chafa_canvas_unref(canvas_);
    columns_ = columns;
    rows_ = rows;
    ChafaSymbolMap* symbols = chafa_symbol_map_new();
    chafa_symbol_map_add_by_tags(symbols, CHAFA_SYMBOL_TAG_SPACE);
    if (symbols_ == SymbolKind::Braille) {
      chafa_symbol_map_add_by_tags(symbols, CHAFA_SYMBOL_TAG_BRAILLE);
    } else {
      // The Linux console's font has the half and full blocks but no braille.
      chafa_symbol_map_add_by_tags(symbols, static_cast<ChafaSymbolTags>(
                                                CHAFA_SYMBOL_TAG_VHALF | CHAFA_SYMBOL_TAG_SOLID));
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

  SymbolKind symbols_;
  int sub_w_, sub_h_;  // pixels per cell
  ChafaCanvas* canvas_ = nullptr;
  int columns_ = 0, rows_ = 0;
  std::vector<std::uint8_t> rgba_;
  std::vector<std::string> shown_rows_;
  std::string row_;
};

}  // namespace

std::string EncodePixelFrame(const Framebuffer& pixels, const PaletteType& palette,
                             PixelProtocol protocol, int columns, int rows, int cell_width,
                             int cell_height) {
  PixelEncoder encoder(protocol);
  std::string out;
  encoder.Encode(pixels, palette, columns, rows, cell_width, cell_height, out);
  return out;
}

std::string EncodeCharacterFrame(const Framebuffer& pixels, const TextLayer& text,
                                 const PaletteType& palette, SymbolKind symbols, int columns,
                                 int rows) {
  CharacterEncoder encoder(symbols);
  std::string out;
  encoder.Encode(pixels, text, palette, columns, rows, out);
  return out;
}

// ------------------------------------------------------------- devices

namespace {

// The picture lives on the alternate screen, so the text screen comes back
// as it was; saving the cursor there also keeps its colours. The Linux
// console has no alternate screen: there the text is cleared on return.
constexpr std::string_view EnterPicture = "\x1b" "7\x1b[?1049h\x1b[?25l\x1b[?7l\x1b[2J";
constexpr std::string_view LeavePicture = "\x1b[?7h\x1b[?25h\x1b[?1049l\x1b" "8";

class TerminalDevice : public Device {
 public:
  TerminalDevice(TerminalAccess& terminal, const DeviceInfo& info)
      : terminal_(terminal), info_(info) {
    linux_console_ = terminal_.Environment("TERM") == "linux";
  }
  const DeviceInfo& Info() const override { return info_; }

  void EnterGraphics() override {
    terminal_.WriteRaw(EnterPicture);
    TerminalAccess::Size size = terminal_.WindowSize();
    shown_columns_ = size.columns;
    shown_rows_ = size.rows;
    Cleared();
  }
  void LeaveGraphics() override {
    std::string out(LeaveImages());
    out += LeavePicture;
    if (linux_console_) out += "\x1b[2J\x1b[H";
    terminal_.WriteRaw(out);
  }

  void Present(const Framebuffer& pixels, const TextLayer& text) override {
    TerminalAccess::Size size = terminal_.WindowSize();
    out_.clear();
    // After a resize the old picture's remains would stay beside the new one.
    if (size.columns != shown_columns_ || size.rows != shown_rows_) {
      out_ += "\x1b[2J";
      Cleared();
    }
    shown_columns_ = size.columns;
    shown_rows_ = size.rows;
    out_ += "\x1b[H";
    Encode(pixels, text, size, out_);
    terminal_.WriteRaw(out_);
  }

 protected:
  virtual void Encode(const Framebuffer& pixels, const TextLayer& text,
                      const TerminalAccess::Size& size, std::string& out) = 0;
  virtual void Cleared() {}
  virtual std::string_view LeaveImages() const { return {}; }
  TerminalAccess& terminal_;
  DeviceInfo info_;

 private:
  bool linux_console_ = false;
  int shown_columns_ = -1, shown_rows_ = -1;
  std::string out_;
};

class PixelDevice : public TerminalDevice {
 public:
  PixelDevice(TerminalAccess& terminal, const DeviceInfo& info, PixelProtocol protocol)
      : TerminalDevice(terminal, info), encoder_(protocol), protocol_(protocol) {}

 protected:
  // kitty keeps every image sent until it is deleted.
  std::string_view LeaveImages() const override {
    return protocol_ == PixelProtocol::Kitty ? KittyDeleteImages : std::string_view();
  }
  void Encode(const Framebuffer& pixels, const TextLayer&, const TerminalAccess::Size& size,
              std::string& out) override {
    out += LeaveImages();
    int cell_width = size.columns > 0 ? size.pixel_width / size.columns : 0;
    int cell_height = size.rows > 0 ? size.pixel_height / size.rows : 0;
    encoder_.Encode(pixels, info_.palette, size.columns, size.rows, cell_width, cell_height,
                    out);
  }

 private:
  static constexpr std::string_view KittyDeleteImages = "\x1b_Ga=d,d=A\x1b\\";
  PixelEncoder encoder_;
  PixelProtocol protocol_;
};

class CharacterDevice : public TerminalDevice {
 public:
  CharacterDevice(TerminalAccess& terminal, const DeviceInfo& info, SymbolKind symbols)
      : TerminalDevice(terminal, info), encoder_(symbols) {}

 protected:
  void Encode(const Framebuffer& pixels, const TextLayer& text, const TerminalAccess::Size& size,
              std::string& out) override {
    encoder_.Encode(pixels, text, info_.palette, size.columns, size.rows, out);
  }
  void Cleared() override { encoder_.Forget(); }

 private:
  CharacterEncoder encoder_;
};

// The terminal's pixel size, from the window-size ioctl or else from its
// answer to a size query. The query goes alone: an answer followed by
// another one would be taken for typed keys.
TerminalAccess::Size PixelSizeOf(TerminalAccess& terminal) {
  TerminalAccess::Size size = terminal.WindowSize();
  if (size.pixel_width > 0 && size.pixel_height > 0) return size;
  std::string answer = terminal.Query(
      "\x1b[14t",
      [](std::string_view bytes) {
        int width = 0, height = 0;
        return ParsePixelSizeAnswer(bytes, width, height);
      },
      150);
  int width = 0, height = 0;
  if (ParsePixelSizeAnswer(answer, width, height)) {
    size.pixel_width = width;
    size.pixel_height = height;
  }
  return size;
}

}  // namespace

std::unique_ptr<Device> OpenTerminalPixelDevice(TerminalAccess& terminal, std::int16_t mode,
                                                PixelProtocol protocol) {
  DeviceInfo info;
  if (!TerminalPaletteOfMode(mode, info.palette)) return nullptr;
  if (protocol == PixelProtocol::None) protocol = PixelProtocol::Sixel;
  info.device = TerminalPixelDevice;
  info.mode = mode;
  PixelDeviceSize(PixelSizeOf(terminal), info.width, info.height);
  return std::make_unique<PixelDevice>(terminal, info, protocol);
}

std::unique_ptr<Device> OpenTerminalCharacterDevice(TerminalAccess& terminal, std::int16_t mode,
                                                    SymbolKind symbols) {
  DeviceInfo info;
  if (mode == 3) symbols = SymbolKind::Braille;
  if (mode == 4) symbols = SymbolKind::HalfBlocks;
  if (!TerminalPaletteOfMode(mode >= 3 ? 0 : mode, info.palette)) return nullptr;
  info.device = TerminalCharacterDevice;
  info.mode = mode;
  CharacterGeometry geometry = CharacterDeviceGeometry(terminal.WindowSize(), symbols);
  info.width = geometry.width;
  info.height = geometry.height;
  info.xasp = geometry.xasp;
  info.char_width = geometry.cell_width;
  info.char_height = geometry.cell_height;
  info.text_as_characters = true;
  return std::make_unique<CharacterDevice>(terminal, info, symbols);
}

}  // namespace cirvel::graph
