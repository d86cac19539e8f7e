#include "graphics/canvas/canvas_device.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#if defined(__wasm_simd128__)
#include <wasm_simd128.h>
#endif

#include "console/graphics_hooks.h"
#include "graphics/core/device_kinds.h"
#include "graphics/core/palette.h"
#include "graphics/core/raster.h"
#include "graphics/terminal/modes.h"
#include "web/page_bridge.h"

namespace cirvel::graphics::canvas {

namespace {

// The font's multiple on a screen of that many physical pixels to a CSS
// pixel: whole, so that every glyph pixel is a square block.
int FontScaleOf(double ratio) { return std::max(1, static_cast<int>(std::floor(ratio + 1e-6))); }

// The palette's colours as the canvas's bytes (R, G, B, A in memory order),
// one table a channel for the vector lookup.
struct ChannelTables {
  std::uint8_t red[16] = {}, green[16] = {}, blue[16] = {};
};

ChannelTables TablesOf(const core::PaletteType& palette) {
  ChannelTables tables;
  for (int i = 0; i < 16; ++i) {
    const std::uint32_t rgb = core::IndexRgb(palette, i);
    tables.red[i] = static_cast<std::uint8_t>(rgb >> 16);
    tables.green[i] = static_cast<std::uint8_t>(rgb >> 8);
    tables.blue[i] = static_cast<std::uint8_t>(rgb);
  }
  return tables;
}

// Palette indexes to RGBA, 16 pixels a step where the vector instructions
// exist: each channel is a byte lookup of the index, then the channels are
// interleaved. Indexes are folded into the palette, so below 16.
// Cost: O(pixels).
void ToRgba(const std::uint8_t* indexes, std::size_t count, const ChannelTables& tables,
            std::uint8_t* rgba) {
  std::size_t i = 0;
#if defined(__wasm_simd128__)
  const v128_t red = wasm_v128_load(tables.red);
  const v128_t green = wasm_v128_load(tables.green);
  const v128_t blue = wasm_v128_load(tables.blue);
  const v128_t opaque = wasm_i8x16_splat(static_cast<std::int8_t>(0xff));
  for (; i + 16 <= count; i += 16) {
    const v128_t index = wasm_v128_load(indexes + i);
    const v128_t r = wasm_i8x16_swizzle(red, index);
    const v128_t g = wasm_i8x16_swizzle(green, index);
    const v128_t b = wasm_i8x16_swizzle(blue, index);
    const v128_t rg_low =
        wasm_i8x16_shuffle(r, g, 0, 16, 1, 17, 2, 18, 3, 19, 4, 20, 5, 21, 6, 22, 7, 23);
    const v128_t rg_high =
        wasm_i8x16_shuffle(r, g, 8, 24, 9, 25, 10, 26, 11, 27, 12, 28, 13, 29, 14, 30, 15, 31);
    const v128_t ba_low =
        wasm_i8x16_shuffle(b, opaque, 0, 16, 1, 17, 2, 18, 3, 19, 4, 20, 5, 21, 6, 22, 7, 23);
    const v128_t ba_high =
        wasm_i8x16_shuffle(b, opaque, 8, 24, 9, 25, 10, 26, 11, 27, 12, 28, 13, 29, 14, 30, 15, 31);
    std::uint8_t* out = rgba + 4 * i;
    wasm_v128_store(out, wasm_i16x8_shuffle(rg_low, ba_low, 0, 8, 1, 9, 2, 10, 3, 11));
    wasm_v128_store(out + 16, wasm_i16x8_shuffle(rg_low, ba_low, 4, 12, 5, 13, 6, 14, 7, 15));
    wasm_v128_store(out + 32, wasm_i16x8_shuffle(rg_high, ba_high, 0, 8, 1, 9, 2, 10, 3, 11));
    wasm_v128_store(out + 48, wasm_i16x8_shuffle(rg_high, ba_high, 4, 12, 5, 13, 6, 14, 7, 15));
  }
#endif
  for (; i < count; ++i) {
    const std::uint8_t index = indexes[i] & 15;
    std::uint8_t* out = rgba + 4 * i;
    out[0] = tables.red[index];
    out[1] = tables.green[index];
    out[2] = tables.blue[index];
    out[3] = 0xff;
  }
}

class WebCanvasDevice final : public core::Device {
 public:
  WebCanvasDevice(console::TerminalAccess& terminal, const core::DeviceInfo& info)
      : terminal_(terminal),
        info_(info),
        tables_(TablesOf(info.palette)),
        takes_indexes_(cirvel_page_picture_takes_indexes() != 0) {
    for (int i = 0; i < 16; ++i) {
      colours_[3 * i] = tables_.red[i];
      colours_[3 * i + 1] = tables_.green[i];
      colours_[3 * i + 2] = tables_.blue[i];
    }
  }

  const core::DeviceInfo& Info() const override { return info_; }

  // The terminal's alternate screen lies under the canvas, so the text
  // screen comes back as it was.
  void EnterGraphics() override {
    terminal_.EnterPictureScreen();
    cirvel_page_picture_shown(1);
  }
  void LeaveGraphics() override {
    cirvel_page_picture_shown(0);
    terminal_.LeavePictureScreen();
  }

  void Present(const core::Framebuffer& pixels, const core::TextLayer&) override {
    if (takes_indexes_) {
      cirvel_page_picture_indexed_frame(pixels.pixels.data(), pixels.width, pixels.height, colours_,
                                        texts_.data(), static_cast<int>(texts_.size()));
      texts_.clear();
      return;
    }
    const std::size_t count = pixels.pixels.size();
    rgba_.resize(4 * count);
    ToRgba(pixels.pixels.data(), count, tables_, rgba_.data());
    cirvel_page_picture_frame(rgba_.data(), pixels.width, pixels.height, texts_.data(),
                              static_cast<int>(texts_.size()));
    texts_.clear();
  }

  bool Remeasure() override {
    core::DeviceInfo now = info_;
    WebCanvasInfo(info_.mode, now);
    const bool changed = now.width != info_.width || now.height != info_.height ||
                         now.char_width != info_.char_width || now.char_height != info_.char_height;
    info_ = now;
    return changed;
  }

  void TextDrawn(std::string_view text) override {
    texts_.append(text);
    texts_ += '\n';
  }

 private:
  console::TerminalAccess& terminal_;
  core::DeviceInfo info_;
  ChannelTables tables_;
  // The canvas maps the indexes itself (WebGL), with these colours.
  bool takes_indexes_;
  std::uint8_t colours_[48] = {};
  std::vector<std::uint8_t> rgba_;
  // The texts drawn since the last frame, a line each.
  std::string texts_;
};

}  // namespace

bool WebCanvasInfo(std::int16_t mode, core::DeviceInfo& info) {
  if (!terminal::TerminalPaletteOfMode(mode, info.palette)) return false;
  info.device = core::TerminalPixelDevice;
  info.mode = mode;
  info.xasp = core::StandardYasp;
  int width = 0, height = 0;
  double ratio = 1;
  cirvel_page_picture_size(&width, &height, &ratio);
  // A page not laid out yet measures nothing: a screen of the usual size.
  if (width <= 0 || height <= 0) {
    width = 640;
    height = 480;
  }
  info.width = std::min(width, terminal::MaxDevicePixels);
  info.height = std::min(height, terminal::MaxDevicePixels);
  const core::DeviceInfo scaled = core::FontScaled(info, FontScaleOf(ratio));
  info.char_width = scaled.char_width;
  info.char_height = scaled.char_height;
  info.text_as_characters = false;
  return true;
}

std::unique_ptr<core::Device> OpenWebCanvasDevice(console::TerminalAccess& terminal,
                                                  std::int16_t mode) {
  core::DeviceInfo info;
  if (!WebCanvasInfo(mode, info)) return nullptr;
  return std::make_unique<WebCanvasDevice>(terminal, info);
}

}  // namespace cirvel::graphics::canvas
