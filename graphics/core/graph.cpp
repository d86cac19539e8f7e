#include "graphics/core/graph.h"

#include <cstddef>
#include <vector>

#include "console/graphics_hooks.h"
#include "graphics/core/palette.h"

namespace cirvel::graphics::core {

Graph::Graph(console::GraphicsHooks& console, DeviceOpener opener)
    : console_(console), opener_(std::move(opener)) {}

Graph::~Graph() { CloseGraph(); }

void Graph::InitGraph(std::int16_t& device, std::int16_t& mode) {
  CloseGraph();
  std::int16_t asked_device = device, asked_mode = mode;
  std::unique_ptr<Device> opened = opener_(asked_device, asked_mode);
  if (!opened) {
    device = asked_device < 0 ? asked_device : NotDetected;
    return;
  }
  device_ = std::move(opened);
  AdoptScreen();
  device = info_.device;
  mode = info_.mode;
  ResetSettings();
  console_.SetSecondKeySource(device_->Keys());
  console_.SetBeforeWait([this] { Present(); });
  console_.SetScreenLost([this] { ShowAgain(); });
  device_->EnterGraphics();
  in_graphics_ = true;
  // Nothing is shown until something is drawn or the program waits for a
  // key: the set-up measures the screen here and goes back to text at once.
  entered_ = true;
}

void Graph::AdoptScreen() {
  info_ = device_->Info();
  pending_.Discard();
  screen_.Resize(info_.width, info_.height);
  text_ = TextLayer{};
  if (info_.text_as_characters) {
    text_.columns = (info_.width + info_.char_width - 1) / info_.char_width;
    text_.rows = (info_.height + info_.char_height - 1) / info_.char_height;
    text_.cells.assign(static_cast<std::size_t>(text_.columns) * text_.rows, TextCell{});
  }
}

void Graph::Release() {
  console_.SetBeforeWait({});
  console_.SetScreenLost({});
  console_.SetSecondKeySource(nullptr);
  device_.reset();
  in_graphics_ = false;
}

void Graph::CloseGraph() {
  if (!device_) return;
  if (in_graphics_) device_->LeaveGraphics();
  Release();
}

void Graph::RestoreCrtMode() {
  if (!device_ || !in_graphics_) return;
  device_->LeaveGraphics();
  in_graphics_ = false;
}

// Only the mode opened exists on an open device; the number is not examined.
void Graph::SetGraphMode() {
  if (!device_) return;
  ResetSettings();
  if (!in_graphics_) {
    device_->EnterGraphics();
    in_graphics_ = true;
  }
  entered_ = true;
}

void Graph::ResetSettings() {
  x_ = y_ = 0;
  colour_ = static_cast<std::uint8_t>(ColourCount(info_.palette) - 1);
  background_ = 0;
  thickness_ = NormWidth;
  text_yields_ = false;
}

std::uint16_t Graph::GetMaxX() const {
  return device_ ? static_cast<std::uint16_t>(info_.width - 1) : 0;
}
std::uint16_t Graph::GetMaxY() const {
  return device_ ? static_cast<std::uint16_t>(info_.height - 1) : 0;
}

void Graph::GetAspectRatio(std::uint16_t& xasp, std::uint16_t& yasp) const {
  xasp = info_.xasp;
  yasp = StandardYasp;
}

void Graph::GetPalette(PaletteType& palette) const { palette = info_.palette; }

int Graph::TextHeight(std::string_view) const { return info_.char_height; }
int Graph::TextWidth(std::string_view text) const {
  return static_cast<int>(text.size()) * info_.char_width;
}

const Framebuffer& Graph::Screen() const {
  DrawPendingLines();
  return screen_;
}

void Graph::DrawPendingLines() const {
  if (!pending_.Empty()) pending_.DrawOn(screen_);
}

void Graph::Drew() {
  dirty_ = true;
  pacing_.Drew([this] {
    if (!device_ || !in_graphics_) return false;
    device_->Present(Screen(), text_);
    dirty_ = false;
    entered_ = false;
    return true;
  });
}

// The terminal's screen was lost or changed its size during a wait: the
// device measures it again, and the picture is shown again in full, drawn
// anew by the program when the screen's measurements changed.
void Graph::ShowAgain() {
  if (!device_) return;
  const bool changed = device_->Remeasure();
  if (changed) AdoptScreen();
  if (!in_graphics_) return;
  device_->ScreenLost();
  if (changed && screen_changed_) screen_changed_();
  entered_ = true;
  Present();
}

void Graph::Present() {
  // What follows may come after a wait; the next check starts afresh.
  pacing_.Waited();
  if (!device_ || !in_graphics_ || !(dirty_ || entered_)) return;
  device_->Present(Screen(), text_);
  dirty_ = false;
  entered_ = false;
}

}  // namespace cirvel::graphics::core
