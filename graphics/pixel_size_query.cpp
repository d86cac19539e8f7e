#include "pixel_size_query.h"

#include <string>
#include <string_view>

#include "terminal_answers.h"

namespace cirvel::graph {

TerminalAccess::Size PixelSizeOf(TerminalAccess& terminal) {
  TerminalAccess::Size size = terminal.WindowSize();
  if (size.pixel_width > 0 && size.pixel_height > 0) return size;
  std::string answer = terminal.Query(
      "\x1b[14t",
      [](std::string_view bytes) {
        int width = 0, height = 0;
        return ParsePixelSizeAnswer(bytes, width, height);
      },
      150);
  int width = 0, height = 0;
  if (ParsePixelSizeAnswer(answer, width, height)) {
    size.pixel_width = width;
    size.pixel_height = height;
  }
  return size;
}

}  // namespace cirvel::graph
