// cirvel_memory_frame Cirvel4|Cirvel5 WIDTH HEIGHT N M F [FONT_SCALE]
//
// The picture the explorer draws for one triple on the memory device, with
// the size, numbers and palette of the terminal's pixel device in mode 0,
// as the page's canvas opens it, its font drawn FONT_SCALE times (1 unless
// given; the page's on a screen of that whole devicePixelRatio):
// "WIDTH HEIGHT\n", then the palette index
// of every pixel, row by row, a byte each. The web page's tests hold the
// picture the page received against it.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "explorer/explorer_state.h"
#include "explorer/explorer_texts.h"
#include "explorer/memory_picture.h"
#include "explorer/pictures.h"
#include "graphics/core/device.h"
#include "graphics/core/device_kinds.h"
#include "graphics/core/memory_device.h"
#include "graphics/core/raster.h"
#include "graphics/terminal/modes.h"
#include "josephus/problem.h"

namespace {

cirvel::explorer::ExplorerState State;
cirvel::josephus::GraphicsPermutation Arrays;

constexpr cirvel::explorer::ExplorerProgram Cirvel4{cirvel::explorer::Texts::Cirvel4Title,
                                                    cirvel::explorer::DrawSolution,
                                                    cirvel::explorer::RedrawSolution};
constexpr cirvel::explorer::ExplorerProgram Cirvel5{cirvel::explorer::Texts::Cirvel5Title,
                                                    cirvel::explorer::DrawOrbits,
                                                    cirvel::explorer::RedrawOrbits};

bool ReadNumber(const char* text, int low, int high, int& value) {
  char* end = nullptr;
  const long read = std::strtol(text, &end, 10);
  if (end == text || *end != '\0' || read < low || read > high) return false;
  value = static_cast<int>(read);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  int width = 0, height = 0, n = 0, m = 0, f = 0, scale = 1;
  const std::string_view name = argc > 1 ? argv[1] : "";
  if ((argc != 7 && argc != 8) || (name != "Cirvel4" && name != "Cirvel5") ||
      !ReadNumber(argv[2], 1, cirvel::graphics::terminal::MaxDevicePixels, width) ||
      !ReadNumber(argv[3], 1, cirvel::graphics::terminal::MaxDevicePixels, height) ||
      !ReadNumber(argv[4], 1, cirvel::josephus::GraphicsPermutation::N, n) ||
      !ReadNumber(argv[5], 1, cirvel::josephus::MaxM, m) || !ReadNumber(argv[6], 1, n, f) ||
      (argc == 8 && !ReadNumber(argv[7], 1, 16, scale))) {
    std::fprintf(stderr,
                 "usage: cirvel_memory_frame Cirvel4|Cirvel5 WIDTH HEIGHT N M F [FONT_SCALE]\n");
    return 2;
  }
  const cirvel::explorer::ExplorerProgram& program = name == "Cirvel4" ? Cirvel4 : Cirvel5;

  cirvel::graphics::core::DeviceInfo info = cirvel::graphics::core::MemoryDeviceInfo();
  info.device = cirvel::graphics::core::TerminalPixelDevice;
  info.mode = 0;
  info.width = width;
  info.height = height;
  cirvel::graphics::terminal::TerminalPaletteOfMode(0, info.palette);
  info = cirvel::graphics::core::FontScaled(info, scale);

  const cirvel::graphics::core::Framebuffer frame =
      cirvel::explorer::DrawOnMemoryDevice(program, info, n, m, f, State, Arrays);
  std::printf("%d %d\n", frame.width, frame.height);
  std::fwrite(frame.pixels.data(), 1, frame.pixels.size(), stdout);
  return std::fflush(stdout) == 0 ? 0 : 1;
}
