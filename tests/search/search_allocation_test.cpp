// The sweep allocates nothing per triple: global operator new is counted in
// this test program only.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

#include "console/dialogue.h"
#include "josephus/problem.h"
#include "josephus/rotation_table.h"
#include "search/search.h"
#include "search/search_parallel.h"
#include "search/search_rotation.h"
#include "tests/search/search_each_triple.h"
#include "tests/support/null_console.h"

namespace {
long allocations = 0;
}  // namespace

void* operator new(std::size_t size) {
  ++allocations;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
// Over-aligned types (the parallel engine's ring of tables) come here.
void* operator new(std::size_t size, std::align_val_t alignment) {
  ++allocations;
  auto align = static_cast<std::size_t>(alignment);
  if (void* p = std::aligned_alloc(align, (size + align - 1) / align * align)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }

namespace cirvel::search {
namespace {

TEST(SearchAllocation, NeitherEngineAllocatesDuringASweep) {
  static josephus::TextPermutation permutation;
  static josephus::RotationTable table;
  // Takes all text without keeping it, so that only the sweep could allocate.
  test::NullConsole console;
  console::Dialogue dialogue(console, [] { std::abort(); });
  RotationEngine rotation{table};
  test::EachTripleEngine each_triple{permutation};
  SearchState state;

  long before = allocations;
  // The last three values of m of n = 16000, to the end of the search.
  josephus::Problem problem{16000, 16000, 1};
  Search(rotation, problem, state, dialogue);
  // The per-triple engine over a stretch of small n.
  josephus::Problem small{1, 1, 1};
  for (int t = 0; t < 20000; ++t) {
    SearchTriple(each_triple, small, state, dialogue);
    StepToNextTriple(small);
  }
  EXPECT_EQ(allocations - before, 0);
  EXPECT_GT(console.Lines(), 10) << "the sweeps wrote their records";
}

// The parallel engine takes its ring and its threads when a search starts:
// as much for three tables as for thirteen, and nothing per triple.
TEST(SearchAllocation, ParallelEngineAllocatesOnlyWhenASearchStarts) {
  test::NullConsole console;
  console::Dialogue dialogue(console, [] { std::abort(); });
  ParallelEngine engine{4};
  auto allocations_of = [&](josephus::Problem start) {
    SearchState state;
    long before = allocations;
    Search(engine, start, state, dialogue);
    return allocations - before;
  };
  long short_search = allocations_of(josephus::Problem{16000, 16000, 1});
  long long_search = allocations_of(josephus::Problem{16000, 15990, 1});
  EXPECT_EQ(long_search, short_search);
  EXPECT_GT(console.Lines(), 10) << "the sweeps wrote their records";
}

}  // namespace
}  // namespace cirvel::search
