#include "graphics/window/device.h"

#include <SDL.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "console/graphics_hooks.h"
#include "graphics/core/device.h"
#include "graphics/core/palette.h"
#include "graphics/core/parallel_parts.h"
#include "graphics/core/raster.h"
#include "graphics/window/display.h"
#include "graphics/window/keys.h"
#include "graphics/window/modes.h"

namespace cirvel::graphics::window {

namespace {

// Below this many window pixels a frame is written here at once.
constexpr long PixelsWorthStrips = 1 << 20;

class SdlWindow : public core::Device, public ShownWindow {
 public:
  explicit SdlWindow(const core::DeviceInfo& info) : info_(info) {}
  ~SdlWindow() override;
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  // Makes the window, hidden; false when it cannot be made.
  // `any_video_driver` lets a test open it under SDL's offscreen driver.
  bool Open(bool any_video_driver);

  const core::DeviceInfo& Info() const override { return info_; }
  console::KeySource* Keys() override { return &keys_; }
  void EnterGraphics() override;
  void LeaveGraphics() override;
  void Present(const core::Framebuffer& pixels, const core::TextLayer& text) override;
  void PresentEnlarged(const core::Framebuffer& pixels, SDL_Surface& target);
  void PresentByBlit(const core::Framebuffer& pixels, SDL_Surface& target);

  bool ShownPixel(int x, int y, std::uint32_t& rgb) const override;
  void ShownSize(int& width, int& height) const override;

 private:
  core::DeviceInfo info_;
  SDL_Window* window_ = nullptr;
  SDL_Surface* frame_ = nullptr;
  int scale_ = 1;
  int shown_width_ = 0, shown_height_ = 0;  // the window's size in screen pixels
  bool shown_ = false;
  WindowKeys keys_;
};

SdlWindow::~SdlWindow() {
  if (frame_) SDL_FreeSurface(frame_);
  if (window_) SDL_DestroyWindow(window_);
}

bool SdlWindow::Open(bool any_video_driver) {
  if (!any_video_driver && !DisplayAddressed()) return false;
  if (!KeepVideo()) return false;
  if (!any_video_driver && !IsDisplayDriver(SDL_GetCurrentVideoDriver())) return false;
  // The window's pixels reach X through shared memory unless the user asks
  // otherwise (SDL_FRAMEBUFFER_ACCELERATION): SDL's other way, a texture
  // OpenGL draws, took three times as long for a 4K window where OpenGL is
  // Mesa's software renderer (Xvfb, a virtual machine, a remote display).
  SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
  SDL_Rect bounds{0, 0, info_.width, info_.height};
  SDL_GetDisplayUsableBounds(0, &bounds);
  // Tall pixels are shown tall: the rows are stretched to the pixels'
  // shape, the columns enlarged by a whole factor.
  const int shaped_height = static_cast<int>(
      (static_cast<long>(info_.height) * core::StandardYasp + info_.xasp / 2) / info_.xasp);
  scale_ = WindowScale(info_.width, shaped_height, bounds.w, bounds.h);
  shown_width_ = info_.width * scale_;
  shown_height_ = shaped_height * scale_;
  window_ = SDL_CreateWindow("Cirvel", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, shown_width_,
                             shown_height_, SDL_WINDOW_HIDDEN);
  if (!window_) return false;
  keys_.window = window_;
  frame_ =
      SDL_CreateRGBSurfaceWithFormat(0, info_.width, info_.height, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!frame_) return false;
  SDL_StartTextInput();
  return true;
}

// The window appears with its first picture, never for the measuring
// between detection and drawing: sway, given a window shown and hidden
// again at once, crashes on the next activation of its surface.
void SdlWindow::EnterGraphics() {}

void SdlWindow::LeaveGraphics() {
  if (!shown_) return;
  SDL_HideWindow(window_);
  shown_ = false;
}

void SdlWindow::Present(const core::Framebuffer& pixels, const core::TextLayer&) {
  SDL_Surface* target = SDL_GetWindowSurface(window_);
  if (!target) return;
  if (target->format->BytesPerPixel == 4 && !SDL_ISPIXELFORMAT_INDEXED(target->format->format)) {
    PresentEnlarged(pixels, *target);
  } else {
    PresentByBlit(pixels, *target);
  }
  if (!shown_) {
    SDL_ShowWindow(window_);
    SDL_RaiseWindow(window_);
    shown_ = true;
  }
  SDL_UpdateWindowSurface(window_);
}

// Each framebuffer pixel is written as its block of the window's own
// pixels, in strips of rows side by side (ForEachPart) on a large window: a
// 4K window is some millions of pixels, which SDL's scaled blit writes at a
// third of the speed, on one core.
void SdlWindow::PresentEnlarged(const core::Framebuffer& pixels, SDL_Surface& target) {
  Uint32 colours[16];
  for (int i = 0; i < 16; ++i) {
    const std::uint32_t rgb = core::IndexRgb(info_.palette, i);
    colours[i] = SDL_MapRGB(target.format, static_cast<Uint8>(rgb >> 16),
                            static_cast<Uint8>(rgb >> 8), static_cast<Uint8>(rgb));
  }
  if (SDL_MUSTLOCK(&target) && SDL_LockSurface(&target) != 0) return;
  const int rows = std::min(shown_height_, target.h);
  const int columns = std::min(std::min(shown_width_, target.w), pixels.width * scale_);
  const int strips =
      static_cast<long>(rows) * columns < PixelsWorthStrips ? 1 : core::PartThreads();
  auto* const first = static_cast<Uint8*>(target.pixels);
  core::ForEachPart(strips, [&](int strip) {
    const int top = static_cast<int>(static_cast<long>(rows) * strip / strips);
    const int bottom = static_cast<int>(static_cast<long>(rows) * (strip + 1) / strips);
    int made = -1;  // the framebuffer row the window row above shows
    for (int y = top; y < bottom; ++y) {
      auto* row = reinterpret_cast<Uint32*>(first + static_cast<std::ptrdiff_t>(y) * target.pitch);
      // The rows stretched to the pixels' shape take the row under their
      // middle.
      const int from = static_cast<int>((2L * y + 1) * info_.height / (2L * shown_height_));
      if (from == made) {
        std::memcpy(row, reinterpret_cast<const Uint8*>(row) - target.pitch,
                    static_cast<std::size_t>(columns) * sizeof(Uint32));
        continue;
      }
      made = from;
      const std::uint8_t* source = &pixels.pixels[static_cast<std::size_t>(from) * pixels.width];
      for (int x = 0, shown = 0; shown < columns; ++x)
        for (int k = 0; k < scale_ && shown < columns; ++k) row[shown++] = colours[source[x] & 15];
    }
  });
  if (SDL_MUSTLOCK(&target)) SDL_UnlockSurface(&target);
}

void SdlWindow::PresentByBlit(const core::Framebuffer& pixels, SDL_Surface& target) {
  Uint32 colours[16];
  for (int i = 0; i < 16; ++i) colours[i] = 0xFF000000u | core::IndexRgb(info_.palette, i);
  if (SDL_LockSurface(frame_) != 0) return;
  for (int y = 0; y < pixels.height && y < frame_->h; ++y) {
    auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(frame_->pixels) +
                                          static_cast<std::ptrdiff_t>(y) * frame_->pitch);
    const std::uint8_t* source = &pixels.pixels[static_cast<std::size_t>(y) * pixels.width];
    for (int x = 0; x < pixels.width && x < frame_->w; ++x) row[x] = colours[source[x] & 15];
  }
  SDL_UnlockSurface(frame_);
  SDL_Rect whole{0, 0, shown_width_, shown_height_};
  if (shown_width_ == info_.width && shown_height_ == info_.height) {
    SDL_BlitSurface(frame_, nullptr, &target, &whole);
  } else {
    SDL_BlitScaled(frame_, nullptr, &target, &whole);
  }
}

bool SdlWindow::ShownPixel(int x, int y, std::uint32_t& rgb) const {
  SDL_Surface* target = SDL_GetWindowSurface(window_);
  if (!target || x < 0 || y < 0 || x >= info_.width || y >= info_.height) return false;
  // The middle of the pixel's stretched area.
  SDL_Rect one{(2 * x + 1) * shown_width_ / (2 * info_.width),
               (2 * y + 1) * shown_height_ / (2 * info_.height), 1, 1};
  SDL_Surface* probe = SDL_CreateRGBSurfaceWithFormat(0, 1, 1, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!probe) return false;
  SDL_BlitSurface(target, &one, probe, nullptr);
  rgb = *static_cast<Uint32*>(probe->pixels) & 0xFFFFFFu;
  SDL_FreeSurface(probe);
  return true;
}

void SdlWindow::ShownSize(int& width, int& height) const {
  SDL_GetWindowSize(window_, &width, &height);
}

}  // namespace

std::unique_ptr<core::Device> OpenWindowDevice(std::int16_t mode, bool any_video_driver) {
  core::DeviceInfo info;
  if (!WindowModeInfo(mode, info)) return nullptr;
  auto device = std::make_unique<SdlWindow>(info);
  if (!device->Open(any_video_driver)) return nullptr;
  return device;
}

}  // namespace cirvel::graphics::window
