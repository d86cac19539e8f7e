// The order in which the explorers step through the triples.
#include "josephus/triple_order.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace cirvel::josephus {
namespace {

TEST(MaxSkipTest, IsTheFactorialOfNMinusOneUpToEightThenTheLargestM) {
  const std::int16_t expected[] = {1, 1, 2, 6, 24, 120, 720, 5040, 32767, 32767};
  for (std::int16_t n = 1; n <= 10; ++n) EXPECT_EQ(MaxSkip(n), expected[n - 1]) << "n = " << n;
  EXPECT_EQ(MaxSkip(15000), 32767);
}

}  // namespace
}  // namespace cirvel::josephus
