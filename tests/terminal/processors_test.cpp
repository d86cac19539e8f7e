// The processors the terminal platform offers the program: those its
// affinity mask allows, as the mask changes.
#include <gtest/gtest.h>
#include <sched.h>

#include <vector>

#include "console/process_console.h"

namespace cirvel::terminal {
namespace {

TEST(AvailableProcessors, FollowsTheAffinityMask) {
  cpu_set_t original;
  ASSERT_EQ(sched_getaffinity(0, sizeof original, &original), 0);
  std::vector<int> allowed;
  for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
    if (CPU_ISSET(cpu, &original)) allowed.push_back(cpu);
  EXPECT_EQ(console::AvailableProcessors(), static_cast<int>(allowed.size()));

  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(allowed[0], &one);
  ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
  EXPECT_EQ(console::AvailableProcessors(), 1);
  if (allowed.size() >= 2) {
    cpu_set_t two = one;
    CPU_SET(allowed[1], &two);
    ASSERT_EQ(sched_setaffinity(0, sizeof two, &two), 0);
    EXPECT_EQ(console::AvailableProcessors(), 2);
  }
  ASSERT_EQ(sched_setaffinity(0, sizeof original, &original), 0);
}

}  // namespace
}  // namespace cirvel::terminal
