// The framebuffer's rows at another size, for the encoders that send the
// picture to the terminal.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "graphics/core/raster.h"

namespace cirvel::graphics::encode {

// The framebuffer's rows scaled to width x height, each target pixel taking
// the nearest source pixel so that whole factors copy pixels exactly. An
// unscaled row is the framebuffer's own.
class ScaledRows {
 public:
  void Prepare(const core::Framebuffer& pixels, int width, int height) {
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
    for (int x = 0; x < width_; ++x)
      row_[static_cast<std::size_t>(x)] = source[source_x_[static_cast<std::size_t>(x)]];
    return row_.data();
  }

 private:
  const core::Framebuffer* pixels_ = nullptr;
  int width_ = 0, height_ = 0;
  std::vector<int> source_x_;
  std::vector<std::uint8_t> row_;
};

}  // namespace cirvel::graphics::encode
