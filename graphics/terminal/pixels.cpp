#include "graphics/terminal/pixels.h"

#include <string>
#include <string_view>

#include "console/graphics_hooks.h"
#include "graphics/core/device.h"
#include "graphics/terminal/device.h"
#include "graphics/terminal/kitty.h"
#include "graphics/terminal/modes.h"
#include "graphics/terminal/pixel_encoder.h"
#include "graphics/terminal/pixel_size_query.h"

namespace cirvel::graphics::core {
struct Framebuffer;
}  // namespace cirvel::graphics::core

namespace cirvel::graphics::terminal {

namespace {

// A cell under 32 pixels keeps the 8-row font as it is; on a taller one the
// font grows by the whole multiple that brings its 8 rows nearest the
// cell's height, a tie going to the smaller, which still fits the cell.
int FontScaleFor(const CellSize& cell) { return cell.height < 32 ? 1 : (cell.height + 3) / 8; }

core::DeviceInfo WithFontFor(const core::DeviceInfo& info, const CellSize& cell) {
  return core::FontScaled(info, FontScaleFor(cell));
}

class PixelDevice : public TerminalDevice {
 public:
  PixelDevice(console::TerminalAccess& terminal, const core::DeviceInfo& info,
              core::PixelProtocol protocol, KittyMedium medium, MeasuredCell cell, ImageLimit limit)
      : TerminalDevice(terminal, info),
        encoder_(protocol, medium),
        protocol_(protocol),
        cell_(cell.cell),
        source_(cell.source),
        limit_(limit) {}

  bool Remeasure() override {
    const console::TerminalAccess::Size size = terminal_.WindowSize();
    cell_ = CellSizeAgain(terminal_, size, source_);
    int width = 0, height = 0;
    PixelDeviceSize(size, cell_, width, height, limit_);
    const core::DeviceInfo now = WithFontFor(info_, cell_);
    if (width == info_.width && height == info_.height && now.char_height == info_.char_height)
      return false;
    info_ = now;
    info_.width = width;
    info_.height = height;
    return true;
  }

 protected:
  std::string_view LeaveImages() const override {
    return protocol_ == core::PixelProtocol::Kitty ? KittyDeleteImages : std::string_view();
  }
  void Encode(const core::Framebuffer& pixels, const core::TextLayer&,
              const console::TerminalAccess::Size& size, std::string& out) override {
    out += LeaveImages();
    encoder_.Encode(pixels, info_.palette, size.columns, size.rows, cell_.width, cell_.height, out);
  }

 private:
  PixelEncoder encoder_;
  core::PixelProtocol protocol_;
  CellSize cell_;  // as the terminal told it when the device was last measured
  CellSizeSource source_;
  ImageLimit limit_;
};

}  // namespace

std::unique_ptr<core::Device> OpenTerminalPixelDevice(console::TerminalAccess& terminal,
                                                      std::int16_t mode,
                                                      core::PixelProtocol protocol) {
  core::DeviceInfo info;
  if (!TerminalPaletteOfMode(mode, info.palette)) return nullptr;
  if (protocol == core::PixelProtocol::None) protocol = core::PixelProtocol::Sixel;
  info.device = core::TerminalPixelDevice;
  info.mode = mode;
  const console::TerminalAccess::Size size = terminal.WindowSize();
  const MeasuredCell cell = CellSizeOf(terminal, size);
  ImageLimit limit;
  if (protocol == core::PixelProtocol::Sixel) {
    limit = SixelLimitOf(terminal);
    // konsole scrolls the screen by a row after a sixel image that ends on
    // the row above the last one; xterm does not, and loses only a row.
    limit.rows_free = 2;
  }
  PixelDeviceSize(size, cell.cell, info.width, info.height, limit);
  info = WithFontFor(info, cell.cell);
  const KittyMedium medium =
      protocol == core::PixelProtocol::Kitty ? KittyMediumOf(terminal) : KittyMedium::Direct;
  return std::make_unique<PixelDevice>(terminal, info, protocol, medium, cell, limit);
}

}  // namespace cirvel::graphics::terminal
