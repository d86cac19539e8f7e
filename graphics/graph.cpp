#include "graph.h"

#include <algorithm>
#include <chrono>
#include <ctime>

namespace cirvel::graph {

namespace {

// A device reporting fewer than two entries still draws in two colours, the
// way the set-up dialogue treats it.
int ColourCount(const PaletteType& palette) { return std::max<int>(palette.Size, 2); }

std::uint8_t FoldColour(int colour, const PaletteType& palette) {
  int count = ColourCount(palette);
  return static_cast<std::uint8_t>(((colour % count) + count) % count);
}

// The coarse clock: it reads the time of the last tick (a few milliseconds
// old) instead of the processor's counter, and the 33 ms interval needs no
// more.
std::int64_t SteadyMilliseconds() {
#ifdef CLOCK_MONOTONIC_COARSE
  timespec now{};
  if (clock_gettime(CLOCK_MONOTONIC_COARSE, &now) == 0)
    return static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
#endif
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// About 30 presentations a second while drawing.
constexpr std::int64_t PresentIntervalMs = 33;

}  // namespace

Graph::Graph(GraphicsHooks& console, DeviceOpener opener)
    : console_(console), opener_(std::move(opener)), clock_(SteadyMilliseconds) {}

Graph::~Graph() { CloseGraph(); }

void Graph::InitGraph(std::int16_t& device, std::int16_t& mode, std::string_view) {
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
void Graph::SetGraphMode(std::int16_t) {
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

void Graph::GetAspectRatio(std::uint16_t& Xasp, std::uint16_t& Yasp) const {
  Xasp = info_.xasp;
  Yasp = StandardYasp;
}

void Graph::GetPalette(PaletteType& palette) const { palette = info_.palette; }

int Graph::TextHeight(std::string_view) const { return info_.char_height; }
int Graph::TextWidth(std::string_view text) const {
  return static_cast<int>(text.size()) * info_.char_width;
}

void Graph::SetBkColor(int colour) { background_ = FoldColour(colour, info_.palette); }
void Graph::SetColor(int colour) { colour_ = FoldColour(colour, info_.palette); }

void Graph::SetLineStyle(int, int, int thickness) {
  thickness_ = thickness >= ThickWidth ? ThickWidth : NormWidth;
}

void Graph::ClearViewPort() {
  screen_.Fill(background_);
  std::fill(text_.cells.begin(), text_.cells.end(), TextCell{});
  x_ = y_ = 0;
  Drew();
}

void Graph::MoveTo(int x, int y) {
  x_ = x;
  y_ = y;
}

void Graph::MoveRel(int dx, int dy) {
  x_ += dx;
  y_ += dy;
}

void Graph::LineTo(int x, int y) {
  PlotLine(screen_, x_, y_, x, y, colour_, thickness_);
  x_ = x;
  y_ = y;
  Drew();
}

void Graph::Circle(int x, int y, int radius) {
  PlotCircle(screen_, x, y, radius, VerticalRadius(radius, info_.xasp, StandardYasp), colour_);
  Drew();
}

void Graph::OutText(std::string_view text) {
  if (info_.text_as_characters) {
    // The terminal's own characters: each lands in the cell under its
    // position, so only whole cells exist.
    int row = y_ >= 0 ? y_ / info_.char_height : -1;
    int column = x_ >= 0 ? x_ / info_.char_width : (x_ - info_.char_width + 1) / info_.char_width;
    if (row >= 0 && row < text_.rows) WriteCharacters(text, column, row);
  } else {
    PlotText(screen_, x_, y_, text, colour_);
  }
  x_ += TextWidth(text);
  Drew();
}

void Graph::WriteCharacters(std::string_view text, int column, int row) {
  TextCell* cells = &text_.cells[static_cast<std::size_t>(row) * text_.columns];
  const int first = std::max(column, 0);
  const int end = std::min(column + static_cast<int>(text.size()), text_.columns);
  if (text_yields_) {
    // A label keeps a blank cell to either side, so that two labels never
    // run together into one number.
    for (int c = std::max(first - 1, 0); c < std::min(end + 1, text_.columns); ++c)
      if (cells[c].ch != 0) return;
  }
  for (int c = first; c < end; ++c) {
    if (!text_yields_ && cells[c].yields) RemoveLabelAt(c, row);
    cells[c] = {text[static_cast<std::size_t>(c - column)], colour_, text_yields_};
  }
}

void Graph::RemoveLabelAt(int column, int row) {
  TextCell* cells = &text_.cells[static_cast<std::size_t>(row) * text_.columns];
  int left = column, right = column;
  while (left > 0 && cells[left - 1].yields) --left;
  while (right + 1 < text_.columns && cells[right + 1].yields) ++right;
  for (int c = left; c <= right; ++c) cells[c] = TextCell{};
}

std::int16_t Graph::GetX() const { return static_cast<std::int16_t>(x_); }
std::int16_t Graph::GetY() const { return static_cast<std::int16_t>(y_); }

char Graph::TextAt(int column, int row) const {
  if (column < 0 || row < 0 || column >= text_.columns || row >= text_.rows) return 0;
  return text_.At(column, row).ch;
}

// Pacing of the presentations while drawing, without a clock read per
// drawing call: the clock is read once every `calls_per_check_` calls, a
// number fitted to the drawing speed so that a check falls about when a
// presentation is due. After a wait for a key the first check starts a full
// interval, so a short picture is shown once, by the presentation before
// the next wait, and reads the clock not at all.
void Graph::Drew() {
  dirty_ = true;
  if (++calls_since_check_ < calls_per_check_) return;
  const std::int64_t now = clock_();
  const long calls = calls_since_check_;
  calls_since_check_ = 0;
  if (waited_) {
    waited_ = false;
    next_present_ms_ = now + PresentIntervalMs;
    checked_ms_ = now;
    return;
  }
  // Milliseconds per call over the drawing since the last check; a check
  // within the clock's tick only says the calls are fast.
  const std::int64_t drawn = now - checked_ms_;
  const double ms_per_call = drawn > 0 ? static_cast<double>(drawn) / static_cast<double>(calls) : 0.0;
  std::int64_t start_of_wait = now;
  if (now >= next_present_ms_ && device_ && in_graphics_) {
    device_->Present(screen_, text_);
    const std::int64_t end = clock_();
    dirty_ = false;
    entered_ = false;
    // A slow device (a large sixel image) gets at least as much time for
    // drawing between two presentations as a presentation takes.
    next_present_ms_ = end + std::max(PresentIntervalMs, end - now);
    start_of_wait = end;
  }
  checked_ms_ = start_of_wait;
  const double wanted = ms_per_call > 0
                            ? static_cast<double>(next_present_ms_ - start_of_wait) / ms_per_call
                            : 8.0 * static_cast<double>(calls);
  calls_per_check_ =
      static_cast<long>(std::clamp(wanted, 1.0, 8.0 * static_cast<double>(calls)));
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
  waited_ = true;
  calls_since_check_ = 0;
  if (!device_ || !in_graphics_ || !(dirty_ || entered_)) return;
  device_->Present(screen_, text_);
  dirty_ = false;
  entered_ = false;
}

}  // namespace cirvel::graph
