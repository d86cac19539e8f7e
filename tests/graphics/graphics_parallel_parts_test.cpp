// The parts of a frame's work spread over the processors: every part runs
// once in every call, and nothing of a call runs after it returned, however
// quickly the calls follow one another.
#include <gtest/gtest.h>

#include <atomic>
#include <vector>

#include "parallel_parts.h"

namespace cirvel::graph {
namespace {

TEST(ParallelParts, EveryPartRunsOnceAndNoneAfterTheCallReturned) {
  std::vector<std::atomic<int>> runs(97);
  std::atomic<int> late{0};
  for (int call = 0; call < 3000; ++call) {
    const int parts = 1 + call % static_cast<int>(runs.size());
    for (std::atomic<int>& r : runs) r.store(0);
    std::atomic<bool> returned{false};
    ForEachPart(parts, [&](int part) {
      if (returned.load()) late.fetch_add(1);
      runs[static_cast<std::size_t>(part)].fetch_add(1);
    });
    returned.store(true);
    for (int part = 0; part < static_cast<int>(runs.size()); ++part)
      ASSERT_EQ(runs[static_cast<std::size_t>(part)].load(), part < parts ? 1 : 0)
          << "part " << part << " of " << parts << " in call " << call;
  }
  EXPECT_EQ(late.load(), 0);
}

// Parts that write only their own memory need nothing else: what they
// wrote is there when the call returns.
TEST(ParallelParts, WhatThePartsWroteIsSeenAfterTheCall) {
  std::vector<long> sums(64);
  for (int call = 1; call <= 200; ++call) {
    ForEachPart(static_cast<int>(sums.size()), [&](int part) {
      long sum = 0;
      for (int i = 0; i < 1000 * (part % 7 + 1); ++i) sum += i % (call + part);
      sums[static_cast<std::size_t>(part)] = sum;
    });
    for (int part = 0; part < static_cast<int>(sums.size()); ++part) {
      long sum = 0;
      for (int i = 0; i < 1000 * (part % 7 + 1); ++i) sum += i % (call + part);
      ASSERT_EQ(sums[static_cast<std::size_t>(part)], sum) << "part " << part;
    }
  }
  EXPECT_GE(PartThreads(), 1);
}

}  // namespace
}  // namespace cirvel::graph
