// QuitGraphics, IntText and SetDrawColor.
#include <gtest/gtest.h>

#include "graphics_utility.h"

namespace cirvel::graph {
namespace {
}  // namespace
}  // namespace cirvel::graph
