// The parts of a frame's work spread over the processors: every part runs
// once in every call, and nothing of a call runs after it returned, however
// quickly the calls follow one another.
#include <gtest/gtest.h>
#include <signal.h>

#include <atomic>
#include <chrono>
#include <compare>
#include <cstddef>
#include <initializer_list>
#include <mutex>
#include <ratio>
#include <string>
#include <thread>
#include <vector>

#include "graphics/core/parallel_parts.h"

namespace cirvel::graphics::core {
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

// A helper never takes the terminal's signals (their handlers belong on the
// thread that owns the terminal), and still takes its own faults.
TEST(ParallelParts, HelpersBlockTheTerminalsSignalsButNotFaults) {
  if (PartThreads() == 1) GTEST_SKIP() << "one processor: no helper thread is started";
  const std::thread::id caller = std::this_thread::get_id();
  std::mutex mutex;
  std::vector<sigset_t> helper_masks;
  std::atomic<bool> helper_ran{false};
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  ForEachPart(PartThreads() * 4, [&](int) {
    if (std::this_thread::get_id() == caller) {
      // Held here until a helper has taken a part, however busy the machine.
      while (!helper_ran.load() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
      return;
    }
    sigset_t mask;
    pthread_sigmask(SIG_BLOCK, nullptr, &mask);
    const std::lock_guard<std::mutex> lock(mutex);
    helper_masks.push_back(mask);
    helper_ran.store(true);
  });
  ASSERT_FALSE(helper_masks.empty()) << "no helper took a part within 30 s";
  for (const sigset_t& mask : helper_masks) {
    for (int signal_number : {SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGTSTP, SIGCONT, SIGWINCH})
      EXPECT_EQ(sigismember(&mask, signal_number), 1) << "signal " << signal_number;
    EXPECT_EQ(sigismember(&mask, SIGSEGV), 0) << "a fault in a helper must still be reported";
  }
  sigset_t own;
  pthread_sigmask(SIG_BLOCK, nullptr, &own);
  EXPECT_EQ(sigismember(&own, SIGINT), 0) << "the caller's mask is its own again";
}

}  // namespace
}  // namespace cirvel::graphics::core
