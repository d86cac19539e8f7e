// The explorers' picture of one triple drawn on the memory device, the way
// the programs draw it after their set-up dialogue: for the README's
// snapshots and for the web page's tests, which hold the picture the page
// shows against it.
#pragma once

#include "graphics/core/raster.h"
#include "josephus/problem.h"

namespace cirvel::graphics {
struct DeviceInfo;
}  // namespace cirvel::graphics

namespace cirvel {

struct ExplorerProgram;
struct ExplorerState;

// The framebuffer once `program` has drawn (n, m, f) on a memory device
// that offers `info`. `state` and `arrays` are the program's storage.
graphics::Framebuffer DrawOnMemoryDevice(const ExplorerProgram& program,
                                         const graphics::DeviceInfo& info, int n, int m, int f,
                                         ExplorerState& state, GraphicsPermutation& arrays);

}  // namespace cirvel
