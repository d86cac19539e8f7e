// cirvel_snapshots DIR: draws the explorers' pictures on the memory device
// and saves them as PNG files in DIR, for the README.
#include <cstdio>
#include <string>
#include <utility>

#include "explorer/explorer_state.h"
#include "explorer/explorer_texts.h"
#include "explorer/memory_picture.h"
#include "explorer/pictures.h"
#include "graphics/core/device.h"
#include "graphics/core/memory_device.h"
#include "graphics/core/raster.h"
#include "graphics/encode/png_encoding.h"
#include "josephus/problem.h"

namespace {

// Both objects have static storage and are handed to every DrawOnMemoryDevice call, so the
// pictures have to be drawn one after another.
cirvel::explorer::ExplorerState State;
cirvel::josephus::GraphicsPermutation Arrays;

// Draws one picture and saves it under a name built from its parameters: cirvel4 with 10, 2, 1
// becomes cirvel4-10-2-1.png. The same info supplies the device for drawing and the palette for
// saving, so the frame's colour indexes keep their meaning. A failed save is reported on stderr
// and returned as false.
bool Snapshot(const std::string& directory, const cirvel::explorer::ExplorerProgram& program,
              const char* name, int n, int m, int f) {
  const cirvel::graphics::core::DeviceInfo info = cirvel::graphics::core::MemoryDeviceInfo();
  const cirvel::graphics::core::Framebuffer frame =
      cirvel::explorer::DrawOnMemoryDevice(program, info, n, m, f, State, Arrays);

  const std::string path = directory + "/" + name + "-" + std::to_string(n) + "-" +
                           std::to_string(m) + "-" + std::to_string(f) + ".png";
  if (!cirvel::graphics::encode::SavePng(frame, info.palette, path)) {
    std::fprintf(stderr, "cirvel_snapshots: cannot write %s\n", path.c_str());
    return false;
  }
  std::printf("%s\n", path.c_str());
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: cirvel_snapshots DIRECTORY\n");
    return 2;
  }
  const std::string directory = argv[1];
  static constexpr cirvel::explorer::ExplorerProgram Cirvel4{cirvel::explorer::Texts::Cirvel4Title,
                                                             cirvel::explorer::DrawSolution,
                                                             cirvel::explorer::RedrawSolution};
  static constexpr cirvel::explorer::ExplorerProgram Cirvel5{cirvel::explorer::Texts::Cirvel5Title,
                                                             cirvel::explorer::DrawOrbits,
                                                             cirvel::explorer::RedrawOrbits};
  bool ok = true;
  const std::pair<const cirvel::explorer::ExplorerProgram*, const char*> programs[] = {
      {&Cirvel4, "cirvel4"}, {&Cirvel5, "cirvel5"}};
  for (const auto& [program, name] : programs) {
    // Snapshot stands to the left of && so that it runs even after an earlier failure; the other
    // order would skip the remaining pictures.
    ok = Snapshot(directory, *program, name, 10, 2, 1) && ok;
    // The two sizes show both kinds of labelling: for n = 10 every object is labelled, while for n
    // = 1000 LabelStepFor starts from 1000 div 50 = 20 and labels every 20th.
    ok = Snapshot(directory, *program, name, 1000, 2, 1) && ok;
  }
  // Exit code 1 means at least one picture was not saved; 2 is kept for wrong usage.
  return ok ? 0 : 1;
}
