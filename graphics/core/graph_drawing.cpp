// The Graph's drawing operations and their settings, on its framebuffer and
// text layer.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "graphics/core/device.h"
#include "graphics/core/font8x8.h"
#include "graphics/core/graph.h"
#include "graphics/core/palette.h"
#include "graphics/core/pending_lines.h"
#include "graphics/core/raster.h"

namespace cirvel::graphics::core {

// The fold also handles negative numbers: with 16 entries, -1 becomes 15 and 16 becomes 0.
void Graph::SetBkColor(int colour) { background_ = FoldColour(colour, info_.palette); }
void Graph::SetColor(int colour) { colour_ = FoldColour(colour, info_.palette); }

void Graph::SetLineStyle(int thickness) {
  thickness_ = thickness >= ThickWidth ? ThickWidth : NormWidth;
}

void Graph::ClearViewPort() {
  // Lines still waiting would otherwise be drawn over the cleared picture at the next read.
  pending_.Discard();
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
  // The line is only queued here, with the colour and thickness of this moment, so later setting
  // changes don't affect it.
  pending_.Add(x_, y_, x, y, colour_, thickness_);
  x_ = x;
  y_ = y;
  Drew();
}

void Graph::Circle(int x, int y, int radius) {
  // Queued lines go first, so that the circle lies over what was drawn before it.
  DrawPendingLines();
  PlotCircle(screen_, x, y, radius, VerticalRadius(radius, info_.xasp, StandardYasp), colour_);
  Drew();
}

void Graph::OutText(std::string_view text) {
  if (info_.text_as_characters) {
    // The terminal's own characters: each lands in the cell under its
    // position, so only whole cells exist.
    int row = y_ >= 0 ? y_ / info_.char_height : -1;
    // Rounds down for negative positions too: with 8-pixel cells, x = -1 gives column -1, where
    // plain division would give 0.
    int column = x_ >= 0 ? x_ / info_.char_width : (x_ - info_.char_width + 1) / info_.char_width;
    if (row >= 0 && row < text_.rows) WriteCharacters(text, column, row);
  } else {
    DrawPendingLines();
    PlotText(screen_, x_, y_, text, colour_, info_.char_height / GlyphHeight);
    if (device_) device_->TextDrawn(text);
  }
  // The position moves by the full width even when the text was clipped or a label was left out.
  x_ += TextWidth(text);
  Drew();
}

void Graph::WriteCharacters(std::string_view text, int column, int row) {
  TextCell* cells = &text_.cells[static_cast<std::size_t>(row) * text_.columns];
  // Clips to the row: five characters at column -2 fill cells 0 to 2, starting with the third
  // character.
  const int first = std::max(column, 0);
  const int end = std::min(column + static_cast<int>(text.size()), text_.columns);
  if (text_yields_) {
    // A label keeps a blank cell to either side, so that two labels never
    // run together into one number.
    for (int c = std::max(first - 1, 0); c < std::min(end + 1, text_.columns); ++c)
      if (cells[c].ch != 0) return;
  }
  for (int c = first; c < end; ++c) {
    // Cells this text has already written don't yield, so the removal stops at them.
    if (!text_yields_ && cells[c].yields) RemoveLabelAt(c, row);
    cells[c] = {text[static_cast<std::size_t>(c - column)], colour_, text_yields_};
  }
}

void Graph::RemoveLabelAt(int column, int row) {
  TextCell* cells = &text_.cells[static_cast<std::size_t>(row) * text_.columns];
  // A label's extent isn't stored; the blank cell kept between labels makes an unbroken run of
  // yielding cells one label.
  int left = column, right = column;
  while (left > 0 && cells[left - 1].yields) --left;
  while (right + 1 < text_.columns && cells[right + 1].yields) ++right;
  for (int c = left; c <= right; ++c) cells[c] = TextCell{};
}

std::int16_t Graph::GetX() const { return static_cast<std::int16_t>(x_); }
std::int16_t Graph::GetY() const { return static_cast<std::int16_t>(y_); }

}  // namespace cirvel::graphics::core
