// Lines drawn when their pixels are first needed: a picture of thirty
// thousand chords across a 4K screen is drawn in strips on every core at
// once, instead of line after line on one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace cirvel::graphics::core {

struct Framebuffer;

// Lines in the order they were drawn; DrawOn lights exactly the pixels the
// lines drawn one after another would, the later line over the earlier.
class PendingLines {
 public:
  void Add(int x0, int y0, int x1, int y1, std::uint8_t colour, int thickness);
  bool Empty() const { return lines_.empty(); }
  // Lines under a picture cleared away need not be drawn.
  void Discard();
  // Draws the lines and forgets them. Many pixels of lines are drawn in
  // horizontal strips side by side (ForEachPart), each strip drawing every
  // line in order but lighting only its own rows: a pixel takes the colour
  // of the last line over it as before.
  //
  // Cost: O(pixels of the lines) spread over the threads, and O(lines)
  // per strip for the lines beside it.
  void DrawOn(Framebuffer& screen);

 private:
  struct Line {
    int x0, y0, x1, y1;
    std::uint8_t colour;
    std::uint8_t thickness;
  };
  std::vector<Line> lines_;
  std::size_t pixels_ = 0;  // about as many as the lines light
};

}  // namespace cirvel::graphics::core
