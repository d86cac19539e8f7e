#include "graphics/core/pending_lines.h"

#include <algorithm>
#include <cstdlib>

#include "graphics/core/parallel_parts.h"
#include "graphics/core/raster.h"

namespace cirvel::graphics::core {

namespace {

// Below this many pixels of lines, or on a screen of fewer pixels (a
// character device's, a window's smaller modes), the lines are drawn here
// at once: waking the workers, and clipping each line again in every strip,
// cost more than they save, all the more on a busy machine.
constexpr std::size_t PixelsWorthStrips = 1 << 18;
constexpr long ScreenWorthStrips = 1 << 19;
// A strip per thread: two, which let the threads of the crowded middle
// share their work, cost an eighth more processor time in clipping (a 4K
// picture of 30000 chords) for the same frame time.
constexpr int StripsPerThread = 1;
// Each strip a line crosses costs its clipping again: a long line crosses
// strips of fewer rows by the dozen, and they cost more than they share.
constexpr int MinStripRows = 96;

}  // namespace

void PendingLines::Add(int x0, int y0, int x1, int y1, std::uint8_t colour, int thickness) {
  lines_.push_back({x0, y0, x1, y1, colour, static_cast<std::uint8_t>(thickness)});
  pixels_ += static_cast<std::size_t>(std::max(std::abs(x1 - x0), std::abs(y1 - y0)) + 1) *
             static_cast<std::size_t>(thickness);
}

void PendingLines::Discard() {
  lines_.clear();
  pixels_ = 0;
}

void PendingLines::DrawOn(Framebuffer& screen) {
  const int strips =
      pixels_ < PixelsWorthStrips ||
              static_cast<long>(screen.width) * screen.height < ScreenWorthStrips
          ? 1
          : std::max(1, std::min(PartThreads() * StripsPerThread, screen.height / MinStripRows));
  if (strips == 1) {
    for (const Line& l : lines_) PlotLine(screen, l.x0, l.y0, l.x1, l.y1, l.colour, l.thickness);
  } else {
    ForEachPart(strips, [&](int strip) {
      const int top = static_cast<int>(static_cast<long>(screen.height) * strip / strips);
      const int bottom = static_cast<int>(static_cast<long>(screen.height) * (strip + 1) / strips);
      for (const Line& l : lines_)
        PlotLineWithin(screen, top, bottom, l.x0, l.y0, l.x1, l.y1, l.colour, l.thickness);
    });
    // Every worker has read the lines, and the next frame's are written
    // over them: taken back here in one pass of stores, their cache lines
    // cost a fraction of what they cost one by one as each line is added
    // (in the page, a picture of thirty thousand chords took 0.9 ms more to
    // add its lines after a frame drawn on workers than after one without).
    std::fill(lines_.begin(), lines_.end(), Line{});
  }
  Discard();
}

}  // namespace cirvel::graphics::core
