// The parts of one frame's work (strips of lines to draw, bands or rows to
// encode) spread over the processors the program may use: a 4K frame is
// some tens of millions of pixels, more than one core draws and encodes
// between two keys.
#pragma once

#include <functional>

namespace cirvel::graphics::core {

// Runs task(part) for every part in 0 .. parts - 1, on this thread and on
// workers started at the first call, and returns when all have run. Each
// part must write only what no other part touches. With one processor, or
// in a build without threads, the parts run here in order.
//
// Cost: the tasks, spread; a wake-up of the workers per call, so a call
// pays for itself from some hundred microseconds of work.
void ForEachPart(int parts, const std::function<void(int part)>& task);

// The threads ForEachPart runs on, this one included.
int PartThreads();

}  // namespace cirvel::graphics::core
