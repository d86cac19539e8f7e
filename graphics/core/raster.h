// The raster rules: which pixels each drawing operation lights. They are
// defined here once; the pictures' pixel tests rely on them.
//
// Lines. A line lights one pixel per step along its major axis (x when
// |dx| >= |dy|, else y), both end points included. On the step at major
// coordinate a the minor coordinate is the exact line's value rounded to
// the nearest integer, halves towards the larger coordinate, measured from
// the end point with the smaller major coordinate; so a line and its
// reverse light the same pixels.
//
// Width 3. Each pixel of the thin line is widened across the major axis:
// a mostly horizontal line by the pixels above and below it, a mostly
// vertical one by those left and right of it. A dot (both end points the
// same) of width 3 is the 3 x 3 square centred on the point.
//
// Circles. A circle of radius r about (cx, cy) has the horizontal radius r
// and the vertical radius ry = r * xasp / yasp rounded to nearest (halves
// up). It lights, for every column offset dx in -r..r, the two pixels at
// row offsets +-round(ry * sqrt(1 - (dx/r)^2)), and for every row offset dy
// in -ry..ry the two pixels at column offsets +-round(r * sqrt(1 -
// (dy/ry)^2)) (halves away from the centre), so the outline has no gaps in
// either direction. Radius 0 lights the centre; a negative radius nothing.
// Circles are one pixel wide whatever the line width.
//
// Text. A glyph cell of the font is drawn with its top-left corner at the
// given point; only the lit pixels of a glyph are set.
//
// Every pixel is clipped on its own at the screen's edges; a line or circle
// partly off screen lights exactly the pixels of the whole shape that lie
// on screen.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace cirvel::graphics::core {

// A screen of palette indexes, row-major.
struct Framebuffer {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;

  void Resize(int new_width, int new_height);
  void Fill(std::uint8_t colour);
  bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
  // 0 outside the screen.
  std::uint8_t At(int x, int y) const {
    return Contains(x, y) ? pixels[static_cast<std::size_t>(y) * width + x] : 0;
  }
  void Set(int x, int y, std::uint8_t colour) {
    if (Contains(x, y)) pixels[static_cast<std::size_t>(y) * width + x] = colour;
  }
};

// Cost: O(length of the visible part) per line.
void PlotLine(Framebuffer& screen, int x0, int y0, int x1, int y1, std::uint8_t colour,
              int thickness);
// The pixels of that line on rows top .. bottom - 1 alone: strips of the
// screen drawn apart light together what the whole line lights.
// Cost: O(1) for a line beside the strip, else O(length of its part in it).
void PlotLineWithin(Framebuffer& screen, int top, int bottom, int x0, int y0, int x1, int y1,
                    std::uint8_t colour, int thickness);
// Vertical radius in rows for a radius in columns on pixels of shape xasp / yasp.
int VerticalRadius(int radius, std::uint16_t xasp, std::uint16_t yasp);
// Cost: O(radius + vertical radius).
void PlotCircle(Framebuffer& screen, int cx, int cy, int radius, int vertical_radius,
                std::uint8_t colour);
// Draws the font's glyphs of `text` left to right from (x, y), each glyph
// pixel as a scale × scale block, so 8 × scale columns a character.
void PlotText(Framebuffer& screen, int x, int y, std::string_view text, std::uint8_t colour,
              int scale = 1);

}  // namespace cirvel::graphics::core
