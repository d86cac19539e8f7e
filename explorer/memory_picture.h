// The explorers' picture of one triple drawn on the memory device, the way
// the programs draw it after their set-up dialogue: for the README's
// snapshots and for the web page's tests, which hold the picture the page
// shows against it.
#pragma once

#include "graphics/core/raster.h"
#include "josephus/problem.h"

namespace cirvel::graphics::core {
struct DeviceInfo;
}  // namespace cirvel::graphics::core

namespace cirvel::explorer {

struct ExplorerProgram;
struct ExplorerState;

// The framebuffer once `program` has drawn (n, m, f) on a memory device
// that offers `info`. `state` and `arrays` are the program's storage.
graphics::core::Framebuffer DrawOnMemoryDevice(const ExplorerProgram& program,
                                               const graphics::core::DeviceInfo& info, int n, int m,
                                               int f, ExplorerState& state,
                                               josephus::GraphicsPermutation& arrays);

}  // namespace cirvel::explorer
