#include "raster.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "font8x8.h"

namespace cirvel::graph {

void Framebuffer::Resize(int new_width, int new_height) {
  width = std::max(new_width, 0);
  height = std::max(new_height, 0);
  pixels.assign(static_cast<std::size_t>(width) * height, 0);
}

void Framebuffer::Fill(std::uint8_t colour) { std::fill(pixels.begin(), pixels.end(), colour); }

namespace {

// floor((2 * num + den) / (2 * den)) for den > 0: num / den rounded to the
// nearest integer, halves up.
std::int64_t RoundedQuotient(std::int64_t num, std::int64_t den) {
  std::int64_t twice = 2 * num + den;
  std::int64_t q = twice / (2 * den);
  if (twice % (2 * den) < 0) --q;
  return q;
}

void SetWidened(Framebuffer& screen, int x, int y, std::uint8_t colour, bool thick,
                bool mostly_horizontal) {
  screen.Set(x, y, colour);
  if (!thick) return;
  if (mostly_horizontal) {
    screen.Set(x, y - 1, colour);
    screen.Set(x, y + 1, colour);
  } else {
    screen.Set(x - 1, y, colour);
    screen.Set(x + 1, y, colour);
  }
}

}  // namespace

// Nearest-pixel line stepped along the major axis; exact integer rounding,
// so it agrees with Bresenham's choices except that ties go to the larger
// minor coordinate in both directions.
void PlotLine(Framebuffer& screen, int x0, int y0, int x1, int y1, std::uint8_t colour,
              int thickness) {
  const bool thick = thickness >= 3;
  if (x0 == x1 && y0 == y1) {
    if (!thick) {
      screen.Set(x0, y0, colour);
      return;
    }
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) screen.Set(x0 + dx, y0 + dy, colour);
    return;
  }
  const bool mostly_horizontal = std::abs(x1 - x0) >= std::abs(y1 - y0);
  // Swap roles so that the loop always runs along "a" from the smaller end.
  int a0 = mostly_horizontal ? x0 : y0, b0 = mostly_horizontal ? y0 : x0;
  int a1 = mostly_horizontal ? x1 : y1, b1 = mostly_horizontal ? y1 : x1;
  if (a1 < a0) {
    std::swap(a0, a1);
    std::swap(b0, b1);
  }
  // Widening runs across the major axis, so only the major range is clipped here.
  const int first = std::max(a0, 0);
  const int last = std::min(a1, (mostly_horizontal ? screen.width : screen.height) - 1);
  const std::int64_t da = a1 - a0, db = b1 - b0;
  for (int a = first; a <= last; ++a) {
    int b = b0 + static_cast<int>(RoundedQuotient((a - a0) * db, da));
    if (mostly_horizontal) {
      SetWidened(screen, a, b, colour, thick, true);
    } else {
      SetWidened(screen, b, a, colour, thick, false);
    }
  }
}

int VerticalRadius(int radius, std::uint16_t xasp, std::uint16_t yasp) {
  if (yasp == 0) return radius;
  return static_cast<int>(RoundedQuotient(static_cast<std::int64_t>(radius) * xasp, yasp));
}

namespace {

// round(scale * sqrt(1 - (offset / extent)^2)), halves away from the centre.
int OutlineOffset(int scale, int offset, int extent) {
  if (extent == 0) return scale;
  double exact = scale *
                 std::sqrt(static_cast<double>(static_cast<std::int64_t>(extent) * extent -
                                               static_cast<std::int64_t>(offset) * offset)) /
                 extent;
  return static_cast<int>(std::lround(exact));
}

void SetMirrored(Framebuffer& screen, int cx, int cy, int dx, int dy, std::uint8_t colour) {
  screen.Set(cx + dx, cy + dy, colour);
  screen.Set(cx - dx, cy + dy, colour);
  screen.Set(cx + dx, cy - dy, colour);
  screen.Set(cx - dx, cy - dy, colour);
}

}  // namespace

void PlotCircle(Framebuffer& screen, int cx, int cy, int radius, int vertical_radius,
                std::uint8_t colour) {
  if (radius < 0 || vertical_radius < 0) return;
  for (int dx = 0; dx <= radius; ++dx)
    SetMirrored(screen, cx, cy, dx, OutlineOffset(vertical_radius, dx, radius), colour);
  for (int dy = 0; dy <= vertical_radius; ++dy)
    SetMirrored(screen, cx, cy, OutlineOffset(radius, dy, vertical_radius), dy, colour);
}

void PlotText(Framebuffer& screen, int x, int y, std::string_view text, std::uint8_t colour) {
  for (char ch : text) {
    if (x >= screen.width) return;
    if (x + GlyphWidth > 0) {
      for (int r = 0; r < GlyphHeight; ++r) {
        std::uint8_t bits = GlyphRow(static_cast<unsigned char>(ch), r);
        for (int c = 0; bits != 0; ++c, bits = static_cast<std::uint8_t>(bits << 1))
          if (bits & 0x80) screen.Set(x + c, y + r, colour);
      }
    }
    x += GlyphWidth;
  }
}

}  // namespace cirvel::graph
