// Which pixels the drawing operations light.
#include <gtest/gtest.h>

#include "raster.h"

namespace cirvel::graph {
namespace {
}  // namespace
}  // namespace cirvel::graph
