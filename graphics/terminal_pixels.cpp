/*
 * Shows a framebuffer as an image in the terminal's own pixels. Opening the device measures the
 * cells, asks for the sixel limit or the kitty medium where the protocol needs it, and fixes the
 * framebuffer's size from the answers. Each frame then goes through PixelEncoder, which shrinks it
 * if needed and writes it in the chosen protocol. After a resize, Remeasure must refresh the cell
 * size, since encoding relies on the stored one.
 */
#include "terminal_pixels.h"

#include <algorithm>
#include <vector>

#include "iterm2.h"
#include "kitty.h"
#include "pixel_size_query.h"
#include "png_encoding.h"
#include "sixel.h"
#include "terminal_device.h"
#include "terminal_modes.h"

namespace cirvel::graph {

namespace {

// Keeps its buffers while the terminal's size stays the same.
class PixelEncoder {
 public:
  explicit PixelEncoder(PixelProtocol protocol, KittyMedium medium = KittyMedium::Direct)
      : protocol_(protocol), medium_(medium) {}

  void Encode(const Framebuffer& pixels, const PaletteType& palette, int columns, int rows,
              int cell_width, int cell_height, std::string& out) {
    if (pixels.width <= 0 || pixels.height <= 0) return;
    // The frame shrinks to fit a terminal that became smaller, keeping its
    // shape; it never grows.
    int width = pixels.width, height = pixels.height;
    if (cell_width > 0 && cell_height > 0 && columns > 0 && rows > 1) {
      // One row is left out of the room, which is why at least two are needed above. The products
      // are taken as long before they are compared.
      long room_w = static_cast<long>(columns) * cell_width;
      long room_h = static_cast<long>(rows - 1) * cell_height;
      if (width > room_w || height > room_h) {
        // The tighter side decides for both. With 8 x 16 cells, 60 columns and 25 rows leave 480 x
        // 384; a 640 x 480 frame has ratios 0.75 and 0.8, so it becomes 480 x 360. The lower bound
        // of 1 keeps a very flat or narrow frame from losing a side.
        double scale =
            std::min(static_cast<double>(room_w) / width, static_cast<double>(room_h) / height);
        width = std::max(1, static_cast<int>(width * scale));
        height = std::max(1, static_cast<int>(height * scale));
      }
    } else {
      cell_width = 8;
      cell_height = 16;
    }
    if (protocol_ == PixelProtocol::Sixel) {
      sixels_.Encode(pixels, palette, width, height, out);
      return;
    }
    // The terminal fits kitty and iTerm2 images to the cells they cover; an
    // image of exactly those cells' pixels is shown without scaling.
    const int across = (width + cell_width - 1) / cell_width;
    // Both counts round up, so a partly covered cell counts whole: 360 pixels over 16-pixel cells
    // give 23 rows, and the PNG is made 368 pixels high.
    const int down = (height + cell_height - 1) / cell_height;
    const std::vector<std::uint8_t>& file =
        png_.Encode(pixels, palette, width, height, across * cell_width, down * cell_height);
    // Without a PNG nothing is appended to `out`.
    if (file.empty()) return;
    if (protocol_ == PixelProtocol::Kitty) {
      // Shared memory is tried only when that medium was chosen; if Append returns false, the same
      // file is sent directly instead.
      if (medium_ != KittyMedium::SharedMemory || !shared_.Append(file, across, down, out))
        AppendKittyImage(file, across, down, out);
    } else {
      AppendIterm2Image(file, across, down, out);
    }
  }

 private:
  PixelProtocol protocol_;
  KittyMedium medium_;
  KittySharedImages shared_;
  SixelEncoder sixels_;
  PngEncoder png_;
};

class PixelDevice : public TerminalDevice {
 public:
  PixelDevice(TerminalAccess& terminal, const DeviceInfo& info, PixelProtocol protocol,
              KittyMedium medium, MeasuredCell cell, ImageLimit limit)
      : TerminalDevice(terminal, info),
        encoder_(protocol, medium),
        protocol_(protocol),
        cell_(cell.cell),
        source_(cell.source),
        limit_(limit) {}

  // True only when the framebuffer's size changed. The cell size is renewed even when the result
  // is false, because the next frame is fitted with it; the image limit stays as it was at
  // opening.
  bool Remeasure() override {
    const TerminalAccess::Size size = terminal_.WindowSize();
    cell_ = CellSizeAgain(terminal_, size, source_);
    int width = 0, height = 0;
    PixelDeviceSize(size, cell_, width, height, limit_);
    if (width == info_.width && height == info_.height) return false;
    info_.width = width;
    info_.height = height;
    return true;
  }

 protected:
  std::string_view LeaveImages() const override {
    return protocol_ == PixelProtocol::Kitty ? KittyDeleteImages : std::string_view();
  }
  void Encode(const Framebuffer& pixels, const TextLayer&, const TerminalAccess::Size& size,
              std::string& out) override {
    // Under kitty the earlier images are deleted ahead of the new one; for the other protocols
    // this adds nothing.
    out += LeaveImages();
    encoder_.Encode(pixels, info_.palette, size.columns, size.rows, cell_.width, cell_.height, out);
  }

 private:
  PixelEncoder encoder_;
  PixelProtocol protocol_;
  CellSize cell_;  // as the terminal told it when the device was last measured
  // Kept so that a resized terminal is measured the same way as at opening.
  CellSizeSource source_;
  ImageLimit limit_;
};

}  // namespace

// Encodes a single frame with its own encoder; kitty images always go directly here, as no medium
// is passed.
std::string EncodePixelFrame(const Framebuffer& pixels, const PaletteType& palette,
                             PixelProtocol protocol, int columns, int rows, int cell_width,
                             int cell_height) {
  PixelEncoder encoder(protocol);
  std::string out;
  encoder.Encode(pixels, palette, columns, rows, cell_width, cell_height, out);
  return out;
}

std::unique_ptr<Device> OpenTerminalPixelDevice(TerminalAccess& terminal, std::int16_t mode,
                                                PixelProtocol protocol) {
  DeviceInfo info;
  // An unsupported mode is refused before the terminal is asked anything.
  if (!TerminalPaletteOfMode(mode, info.palette)) return nullptr;
  // Settled before the queries below, so a caller naming no protocol also gets the sixel limit.
  if (protocol == PixelProtocol::None) protocol = PixelProtocol::Sixel;
  info.device = TerminalPixelDevice;
  info.mode = mode;
  const TerminalAccess::Size size = terminal.WindowSize();
  const MeasuredCell cell = CellSizeOf(terminal, size);
  ImageLimit limit;
  if (protocol == PixelProtocol::Sixel) {
    // The answer replaces the whole limit, so `rows_free` has to be set after it.
    limit = SixelLimitOf(terminal);
    // konsole scrolls the screen by a row after a sixel image that ends on
    // the row above the last one; xterm does not, and loses only a row.
    limit.rows_free = 2;
  }
  PixelDeviceSize(size, cell.cell, info.width, info.height, limit);
  const KittyMedium medium =
      protocol == PixelProtocol::Kitty ? KittyMediumOf(terminal) : KittyMedium::Direct;
  return std::make_unique<PixelDevice>(terminal, info, protocol, medium, cell, limit);
}

}  // namespace cirvel::graph
