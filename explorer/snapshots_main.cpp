// cirvel_snapshots DIR: draws the explorers' pictures on the memory device
// and saves them as PNG files in DIR, for the README.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "explore.h"
#include "memory_device.h"
#include "pictures.h"
#include "png_encoding.h"
#include "program_elimination.h"
#include "scripted_console.h"
#include "setup_graphics.h"

namespace {

cirvel::ExplorerState State;
cirvel::GraphicsPermutation Arrays;

bool Snapshot(const std::string& directory, const cirvel::ExplorerProgram& program,
              const char* name, int n, int m, int f) {
  // The keys arrive only when a wait asks for one, so that the pause does not
  // drop them as typed ahead and no picture is cut short.
  cirvel::test::ScriptedConsole console;
  cirvel::graph::MemoryDevices memory;
  cirvel::graph::Graph graph(console, memory.Opener());
  cirvel::Dialogue dialogue(console, [&] { console.HaltProgram(0); });
  cirvel::Explorer explorer{dialogue, graph, State, Arrays, program};

  console.Script(" " + std::to_string(n) + "\r" + std::to_string(m) + "\r" + std::to_string(f) +
                 "\r");
  cirvel::SetUpGraphics(explorer);
  const cirvel::GraphicsScreen& screen = State.screen;
  State.mapping = cirvel::FitCircle(screen.MaxX, screen.MaxY, screen.AspectRatio,
                                    screen.CircleMargin);
  cirvel::Eliminate(State.problem, Arrays, cirvel::ExplorerElimination, dialogue);
  // The key that ends the picture once it is drawn.
  console.Script("x");
  program.picture(explorer);

  const std::string path = directory + "/" + name + "-" + std::to_string(n) + "-" +
                           std::to_string(m) + "-" + std::to_string(f) + ".png";
  if (!cirvel::graph::SavePng(graph.Screen(), memory.Settings().info.palette, path)) {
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
  static constexpr cirvel::ExplorerProgram Cirvel4{cirvel::Texts::Cirvel4Title, cirvel::DrawSolution,
                                                       cirvel::RedrawSolution};
  static constexpr cirvel::ExplorerProgram Cirvel5{cirvel::Texts::Cirvel5Title, cirvel::DrawOrbits,
                                                       cirvel::RedrawOrbits};
  bool ok = true;
  const std::pair<const cirvel::ExplorerProgram*, const char*> programs[] = {
      {&Cirvel4, "cirvel4"}, {&Cirvel5, "cirvel5"}};
  for (const auto& [program, name] : programs) {
    ok = Snapshot(directory, *program, name, 10, 2, 1) && ok;
    ok = Snapshot(directory, *program, name, 1000, 2, 1) && ok;
  }
  return ok ? 0 : 1;
}
