// The parallel engine against the single-threaded rotation engine: the same
// complete output for any start, any number of threads and any triple at
// which Esc is typed; and the workers' lifetime and signal masks.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <compare>
#include <cstdlib>
#include <dirent.h>
#include <cstdint>
#include <syscall.h>
#include <fstream>
#include <initializer_list>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "console/dialogue.h"
#include "josephus/problem.h"
#include "search/search.h"
#include "search/search_parallel.h"
#include "search/table_pipeline.h"
#include "tests/search/search_harness.h"
#include "tests/support/scripted_console.h"

namespace cirvel::test {
// EXPECT_THROW needs the complete type to catch it; search_harness.h brings that in through
// halted.h.
struct Halted;
}  // namespace cirvel::test

namespace cirvel::search {
namespace {

using test::EngineKind;

#ifdef CIRVEL_SANITIZED
// The poll that sees Esc in the long runs. From (1, 1, 1) the sweep has 58521 triples up to the
// end of n = 55, so 60000 stops it inside n = 56, and 8000 inside n = 28.
constexpr long LongRun = 8000;
constexpr int RandomCases = 12;
#else
constexpr long LongRun = 60000;
constexpr int RandomCases = 60;
#endif

// 1, 2 and 3 threads, and more than this machine has processors.
const int ThreadCounts[] = {1, 2, 3, 16};

josephus::Problem Triple(int n, int m, int f) {
  return josephus::Problem{static_cast<std::int16_t>(n), static_cast<std::int16_t>(m),
                           static_cast<std::int16_t>(f)};
}

void ExpectSameAsRotation(const josephus::Problem& start, long esc_at_poll, int threads) {
  test::ExpectSameSearch(EngineKind::Rotation, EngineKind::Parallel, start, esc_at_poll, threads);
}

TEST(ParallelSearch, WritesTheSameFromEverySmallStart) {
  for (int threads : {2, 3})
    for (const josephus::Problem& start : test::EverySmallStart())
      ExpectSameAsRotation(start, 300, threads);
}

// Every triple of the small n in turn, many tables to each ring of slots.
TEST(ParallelSearch, WritesTheSameOverEveryTripleOfTheSmallN) {
  const josephus::Problem starts[] = {Triple(1, 1, 1),  Triple(2, 1, 5),  Triple(7, 9, 3),
                                      Triple(30, 2, 1), Triple(99, 2, 1), Triple(150, 1, 1)};
  for (int threads : ThreadCounts)
    for (const josephus::Problem& start : starts) ExpectSameAsRotation(start, LongRun, threads);
}

TEST(ParallelSearch, WritesTheSameFromStartValueCases) {
  for (int threads : ThreadCounts)
    for (const josephus::Problem& start : test::StartValueCases())
      ExpectSameAsRotation(start, 2500, threads);
}

TEST(ParallelSearch, WritesTheSameUpToTheEndOfTheSearch) {
  // One, three and thirteen values of m are left from these starts, each with its own table, so 16
  // threads are more than there are tables to build. The 0 means no Esc: the sweep must end by
  // itself.
  for (int threads : ThreadCounts) {
    ExpectSameAsRotation(Triple(16000, 16002, 15996), 0, threads);
    ExpectSameAsRotation(Triple(16000, 16000, 1), 0, threads);
#ifndef CIRVEL_SANITIZED
    ExpectSameAsRotation(Triple(16000, 15990, 7), 0, threads);
#endif
  }
}

// From the last values of m of n = 15999 into the first tables of n = 16000.
TEST(ParallelSearch, WritesTheSameAcrossTheLastN) {
  // 1000 triples finish m = 16000 and 15999 more finish m = 16001. The other 33001 belong to n =
  // 16000: all of m = 2 and m = 3, and f up to 1001 of m = 4.
  for (int threads : ThreadCounts)
    ExpectSameAsRotation(Triple(15999, 16000, 15000), 50000, threads);
}

TEST(ParallelSearch, EscAtRandomTriplesLeavesTheSameOutput) {
  std::mt19937 random(13);
  auto pick = [&random](int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random);
  };
  const int threads_choice[] = {1, 2, 3, 8, 16};
  for (int i = 0; i < RandomCases; ++i) {
    int n = pick(1, 400);
    // One draw in ten takes the largest value; the others reach n + 3, one past the last m the
    // sweep itself uses.
    int m = pick(0, 9) == 0 ? 32767 : pick(1, n + 3);
    int f = pick(0, 9) == 0 ? 32767 : pick(1, n + 1);
    long esc_at_poll = pick(1, 30000);
    ExpectSameAsRotation(Triple(n, m, f), esc_at_poll, threads_choice[pick(0, 4)]);
  }
}

// ---- the workers ------------------------------------------------------------

struct Task {
  long id = 0;
  std::string name;
  unsigned long long blocked = 0;  // SigBlk
};

// The threads of this process, as the kernel lists them.
std::vector<Task> Tasks() {
  std::vector<Task> tasks;
  DIR* directory = opendir("/proc/self/task");
  if (directory == nullptr) return tasks;
  while (dirent* entry = readdir(directory)) {
    if (entry->d_name[0] == '.') continue;
    Task task;
    task.id = std::atol(entry->d_name);
    // A thread may end between the listing and this open. The stream then gives no lines, and the
    // task keeps an empty name and an empty mask.
    std::ifstream status(std::string("/proc/self/task/") + entry->d_name + "/status");
    std::string line;
    while (std::getline(status, line)) {
      // rfind with position 0 tests for a prefix only. The prefixes are 6 and 8 characters long,
      // tab included, and the mask is written in hexadecimal.
      if (line.rfind("Name:\t", 0) == 0) task.name = line.substr(6);
      if (line.rfind("SigBlk:\t", 0) == 0) task.blocked = std::stoull(line.substr(8), nullptr, 16);
    }
    tasks.push_back(task);
  }
  closedir(directory);
  return tasks;
}

int Workers() {
  int count = 0;
  for (const Task& task : Tasks()) count += task.name == WorkerName;
  return count;
}

// The workers still listed once the kernel has let go of those that ended: a
// joined thread may stay listed in /proc/self/task for a moment after its
// join returned, and one that was never joined stays for good.
int WorkersLeft() {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  int left = Workers();
  while (left > 0 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    left = Workers();
  }
  return left;
}

// Signal s is bit s - 1 of the mask: SIGINT, number 2, is bit 1.
bool Blocks(const Task& task, int signal_number) {
  return (task.blocked >> (signal_number - 1)) & 1;
}

// A thread starts with every signal blocked until its own mask is set, so
// the workers' masks are looked at, every thousand polls, until each shows
// a mask of its own (SIGSEGV open). The last look waits for that: on a busy
// machine a worker may not have had the processor once in the whole search.
class WatchingConsole : public test::ScriptedConsole {
 public:
  explicit WatchingConsole(long last_look) : last_look_(last_look) {}
  bool LookForKey() override {
    ++polls_;
    if (!settled_ && polls_ % 1000 == 0 && polls_ <= last_look_) {
      Look();
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
      while (!settled_ && polls_ + 1000 > last_look_ &&
             std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        Look();
      }
    }
    return ScriptedConsole::LookForKey();
  }
  std::vector<Task> seen;

 private:
  void Look() {
    seen = Tasks();
    settled_ = true;
    for (const Task& task : seen)
      if (task.name == WorkerName && Blocks(task, SIGSEGV)) settled_ = false;
  }
  long last_look_;
  long polls_ = 0;
  bool settled_ = false;
};

TEST(ParallelSearch, WorkersTakeNoTerminalSignalsAndAreGoneBeforeTheQuitAction) {
  constexpr int Threads = 4;
  // Forty tables of n = 16000.
  constexpr long Polls = 40L * 16000;
  WatchingConsole console(Polls - 1000);
  console.ArriveAfterPolls(Polls, "\x1b");
  int workers_at_quit = -1;
  console::Dialogue dialogue(console, [&] {
    workers_at_quit = WorkersLeft();
    console.HaltProgram(0);
  });
  ParallelEngine engine{Threads};
  josephus::Problem problem = Triple(16000, 2, 1);
  SearchState state;
  EXPECT_THROW(Search(engine, problem, state, dialogue), test::Halted);
  EXPECT_EQ(workers_at_quit, 0);
  EXPECT_EQ(WorkersLeft(), 0);

  const long caller = static_cast<long>(syscall(SYS_gettid));
  int workers_seen = 0;
  for (const Task& task : console.seen) {
    if (task.name != WorkerName) continue;
    ++workers_seen;
    for (int signal_number : {SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGTSTP, SIGWINCH})
      EXPECT_TRUE(Blocks(task, signal_number))
          << "worker " << task.id << ", signal " << signal_number;
    EXPECT_FALSE(Blocks(task, SIGSEGV)) << "a fault in a worker must still be reported";
  }
  EXPECT_EQ(workers_seen, Threads - 1);
  for (const Task& task : console.seen) {
    if (task.id != caller) continue;
    EXPECT_FALSE(Blocks(task, SIGINT)) << "the caller's mask is its own again";
  }
}

// One processor, one thread: the calling thread builds every table.
TEST(ParallelSearch, OneThreadStartsNoWorker) {
  WatchingConsole console(16000);
  console.ArriveAfterPolls(20000, "\x1b");
  console::Dialogue dialogue(console, [&console] { console.HaltProgram(0); });
  ParallelEngine engine{1};
  josephus::Problem problem = Triple(16000, 2, 1);
  SearchState state;
  EXPECT_THROW(Search(engine, problem, state, dialogue), test::Halted);
  ASSERT_FALSE(console.seen.empty()) << "the threads were never looked at";
  for (const Task& task : console.seen) EXPECT_NE(task.name, WorkerName) << task.id;
}

TEST(ParallelSearch, WorkersAreGoneWhenTheSearchEnds) {
  test::ScriptedConsole console;
  console::Dialogue dialogue(console, [&console] { console.HaltProgram(0); });
  ParallelEngine engine{8};
  josephus::Problem problem = Triple(16000, 16001, 1);
  SearchState state;
  Search(engine, problem, state, dialogue);
  EXPECT_EQ(problem.n, LargestSearchN + 1);
  EXPECT_EQ(WorkersLeft(), 0);
}

}  // namespace
}  // namespace cirvel::search
