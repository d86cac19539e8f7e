#include "josephus/linked_circle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/dialogue.h"
#include "josephus/problem.h"
#include "josephus/rank_elimination.h"
#include "josephus/rank_select.h"
#include "josephus/rank_select_kernel.h"
#include "suite/program_elimination.h"
#include "tests/support/scripted_console.h"

namespace cirvel::josephus {
namespace {

struct Result {
  std::vector<int> object_at, selected_at;
};

Result Eliminated(int n, int m, int f) {
  static TextPermutation p;
  Eliminate(n, m, f, p.object_at.data(), p.selected_at.data());
  Result r;
  for (int k = 1; k <= n; ++k) {
    r.object_at.push_back(p.object_at[k]);
    r.selected_at.push_back(p.selected_at[k]);
  }
  return r;
}

using V = std::vector<int>;

TEST(Eliminate, WorkedExampleTenTwoOne) {
  Result r = Eliminated(10, 2, 1);
  EXPECT_EQ(r.object_at, (V{1, 3, 5, 7, 9, 2, 6, 10, 8, 4}));
  EXPECT_EQ(r.selected_at, (V{1, 6, 2, 10, 3, 7, 4, 9, 5, 8}));
}

struct OrderCase {
  int n, m, f;
  V object_at;
  friend void PrintTo(const OrderCase& c, std::ostream* os) {
    *os << "n=" << c.n << " m=" << c.m << " f=" << c.f;
  }
};

class EliminateOrders : public ::testing::TestWithParam<OrderCase> {};

TEST_P(EliminateOrders, SelectsInTheExpectedOrder) {
  const OrderCase& c = GetParam();
  EXPECT_EQ(Eliminated(c.n, c.m, c.f).object_at, c.object_at) << c.n << " " << c.m << " " << c.f;
}

INSTANTIATE_TEST_SUITE_P(
    EdgeCases, EliminateOrders,
    ::testing::Values(OrderCase{1, 1, 1, {1}}, OrderCase{1, 32767, 32767, {1}},
                      OrderCase{2, 5, 1, {1, 2}}, OrderCase{2, 32767, 2, {2, 1}},
                      OrderCase{2, 2, 3, {1, 2}}, OrderCase{3, 4, 1, {1, 3, 2}},
                      OrderCase{3, 1, 1, {1, 2, 3}}, OrderCase{5, 1, 3, {3, 4, 5, 1, 2}},
                      OrderCase{7, 3, 9, {2, 5, 1, 6, 4, 7, 3}},
                      OrderCase{5, 9, 5, {5, 1, 4, 2, 3}}));

TEST(Eliminate, FirstObjectWrapsAroundTheCircle) {
  for (int n : {1, 2, 7, 100}) {
    for (int m : {1, 2, 3, 50}) {
      EXPECT_EQ(Eliminated(n, m, n + 1).object_at, Eliminated(n, m, 1).object_at);
      EXPECT_EQ(Eliminated(n, m, 2 * n).object_at, Eliminated(n, m, n).object_at);
    }
  }
}

TEST(Eliminate, MatchesASimulationOfTheCircleAndIsItsOwnInverse) {
  for (int n = 1; n <= 100; ++n) {
    for (int m : {1, 2, 3, 7, 99, 100, 101, 32767}) {
      for (int f : {1, 2, n, n + 3, 32767}) {
        // The circle simulated as a list of the objects left.
        std::vector<int> left;
        for (int i = 1; i <= n; ++i) left.push_back(i);
        V expected;
        std::size_t at = static_cast<std::size_t>((f - 1) % n);
        while (!left.empty()) {
          expected.push_back(left[at]);
          left.erase(left.begin() + static_cast<long>(at));
          if (!left.empty()) at = (at + static_cast<std::size_t>(m - 1)) % left.size();
        }
        Result r = Eliminated(n, m, f);
        ASSERT_EQ(r.object_at, expected) << n << " " << m << " " << f;
        for (int k = 1; k <= n; ++k)
          ASSERT_EQ(r.selected_at[r.object_at[k - 1] - 1], k) << n << " " << m << " " << f;
      }
    }
  }
}

TEST(Eliminate, LeavesEntriesAboveNUntouched) {
  static TextPermutation p;
  p.object_at[6] = -7;
  p.selected_at[6] = -9;
  Eliminate(5, 2, 1, p.object_at.data(), p.selected_at.data());
  EXPECT_EQ(p.object_at[6], -7);
  EXPECT_EQ(p.selected_at[6], -9);
}

TEST(Eliminate, LargestCircleStaysInsideItsArrays) {
  static TextPermutation p;
  Eliminate(16000, 32767, 32767, p.object_at.data(), p.selected_at.data());
  EXPECT_EQ(p.selected_at[p.object_at[16000]], 16000);
  static GraphicsPermutation g;
  Eliminate(15000, 7500, 15000, g.object_at.data(), g.selected_at.data());
  EXPECT_EQ(g.selected_at[g.object_at[15000]], 15000);
}

// Each program's choice of polling and fixed counting.
struct Quitted {};

class ProgramElimination : public ::testing::Test {
 protected:
  test::ScriptedConsole console;
  console::Dialogue dialogue{console, [] { throw Quitted{}; }};
  GraphicsPermutation permutation;
};

TEST_F(ProgramElimination, PollsAfterEverySelectionAndQuitsOnEsc) {
  console.ArriveAfterPolls(3, "\x1b");
  EXPECT_THROW(
      suite::RunElimination(Problem{10, 2, 1}, permutation, suite::ReportElimination, dialogue),
      Quitted);
  // Seen after the fourth selection; PollEscape then reads it and looks once more.
  EXPECT_EQ(console.KeyWaitingCalls(), 4 + 2);
  EXPECT_EQ(permutation.object_at[4], 7);
  EXPECT_EQ(permutation.object_at[5], 0) << "no selection after the poll that saw Esc";
}

TEST_F(ProgramElimination, OtherKeysDuringTheEliminationAreConsumed) {
  console.ArriveAfterPolls(2, "ab");
  suite::RunElimination(Problem{10, 2, 1}, permutation, suite::ReportElimination, dialogue);
  EXPECT_EQ(console.KeyWaitingCalls(), 10 + 3) << "one poll a selection, and PollEscape's three";
  EXPECT_FALSE(console.KeyWaiting());
  console.Script("z");
  EXPECT_EQ(console.NextKey(), console::KeyPress::Char('z'))
      << "the next read waits for a fresh key";
}

TEST_F(ProgramElimination, SearchDoesNotPollAndExplorerCountsFixedElements) {
  console.TypeAhead("\x1b");
  suite::RunElimination(Problem{5, 2, 1}, permutation, suite::SearchElimination, dialogue);
  EXPECT_EQ(console.KeyWaitingCalls(), 0);
  EXPECT_EQ(permutation.fixed_count, 0);
  test::ScriptedConsole quiet;
  console::Dialogue explorer{quiet, [] { throw Quitted{}; }};
  suite::RunElimination(Problem{5, 2, 1}, permutation, suite::ExplorerElimination, explorer);
  EXPECT_EQ(permutation.fixed_count, 2);
  suite::RunElimination(Problem{7, 1, 1}, permutation, suite::ExplorerElimination, explorer);
  EXPECT_EQ(permutation.fixed_count, 7);
}

// The explorers' two methods side by side: both arrays, and at every poll
// the selection just made, must agree.
struct Run {
  V object_at, selected_at;
  V selected_at_each_poll;  // object_at[k] as the poll after selection k sees it
};

template <class Method>
Run RunWith(Method method, int n, int m, int f) {
  static TextPermutation p;
  Run run;
  int k = 0;
  method(n, m, f, p.object_at.data(), p.selected_at.data(),
         [&] { run.selected_at_each_poll.push_back(p.object_at[++k]); });
  for (int i = 1; i <= n; ++i) {
    run.object_at.push_back(p.object_at[i]);
    run.selected_at.push_back(p.selected_at[i]);
  }
  return run;
}

void ExpectSameRuns(int n, int m, int f) {
  const auto linked = [](int size, int skip, int first, std::int16_t* o, std::int16_t* s,
                         auto poll) { Eliminate(size, skip, first, o, s, poll); };
  const auto by_rank = [](int size, int skip, int first, std::int16_t* o, std::int16_t* s,
                          auto poll) { EliminateByRankInPlace(size, skip, first, o, s, poll); };
  const Run a = RunWith(linked, n, m, f), b = RunWith(by_rank, n, m, f);
  ASSERT_EQ(a.object_at, b.object_at) << n << " " << m << " " << f;
  ASSERT_EQ(a.selected_at, b.selected_at) << n << " " << m << " " << f;
  ASSERT_EQ(a.selected_at_each_poll, b.selected_at_each_poll) << n << " " << m << " " << f;
  ASSERT_EQ(b.selected_at_each_poll, b.object_at) << "one poll after each selection";
}

TEST(EliminateByRankInPlace, AgreesWithTheLinkedCircleForEveryNUpTo200) {
  for (int n = 1; n <= 200; ++n)
    for (int m = 1; m <= n + 2; ++m)
      for (int f : {1, 2, n / 2 + 1, n, n + 1}) ExpectSameRuns(n, m, f);
  for (int n = 1; n <= 200; ++n)
    for (int m : {999, 32766, 32767})
      for (int f : {1, n, 32767}) ExpectSameRuns(n, m, f);
}

TEST(EliminateByRankInPlace, AgreesWithTheLinkedCircleForLargeTriples) {
  for (int m : {2, 41, 100, 1000, 7500, 9120, 15000, 32767})
    for (int f : {1, 7777, 15000}) ExpectSameRuns(15000, m, f);
  ExpectSameRuns(16000, 32767, 32767);
  std::mt19937 random(12);
  for (int i = 0; i < 16; ++i) {
    const int n = std::uniform_int_distribution<int>(201, 16000)(random);
    const int m = std::uniform_int_distribution<int>(1, 32767)(random);
    const int f = std::uniform_int_distribution<int>(1, 32767)(random);
    ExpectSameRuns(n, m, f);
  }
}

// Every way of running the selection by rank that this processor runs,
// fast or not: the portable one everywhere.
std::vector<RankWay> RankWaysHere() {
  std::vector<RankWay> ways;
  for (RankWay way : {RankWay::Portable, RankWay::Bmi2, RankWay::Avx512})
    if (RankWayRuns(way)) ways.push_back(way);
  return ways;
}

const char* Name(RankWay way) {
  return way == RankWay::Portable ? "portable" : way == RankWay::Bmi2 ? "BMI2" : "AVX-512";
}

// What runs after each selection: a callable as it is, or behind a quiet
// flag that the selections test themselves.
enum class Poll { Plain, FlagDown, FlagUp };

const char* Name(Poll poll) {
  return poll == Poll::Plain ? "plain poll" : poll == Poll::FlagDown ? "flag down" : "flag up";
}

// Each way of finding a bit in a word, called directly, against the bit
// found by walking the word:
// words full, sparse, with bits only at the ends of their bytes, and
// pseudo-random, for every rank they hold.
TEST(EliminateByRank, EachWayFindsTheSameBitInAWord) {
  std::vector<std::uint64_t> words = {1,
                                      ~std::uint64_t{0},
                                      std::uint64_t{1} << 63,
                                      0x8000000000000001u,
                                      0x8181818181818181u,
                                      0x5555555555555555u,
                                      0xFF00FF00FF00FF00u,
                                      0x00000000FFFFFFFFu,
                                      0xFFFFFFFF00000000u};
  std::mt19937_64 random(64);
  for (int i = 0; i < 200; ++i) words.push_back(random() & random());
  for (std::uint64_t word : words) {
    std::vector<int> places;
    for (int bit = 0; bit < 64; ++bit)
      if (word >> bit & 1) places.push_back(bit);
    for (int r = 0; r < static_cast<int>(places.size()); ++r) {
      ASSERT_EQ(rank_detail::NthSetBitBroadword(word, r), places[r])
          << std::hex << word << " " << r;
#ifdef CIRVEL_RANK_X86
      if (RankWayRuns(RankWay::Bmi2)) {
        ASSERT_EQ(rank_detail::NthSetBitDeposited(word, r), std::uint64_t{1} << places[r])
            << std::hex << word << " " << r;
      }
#endif
    }
  }
}

// Each way against the linked circle, at the edges of the words (64
// objects), of the blocks (512) and of the vectors of block counts (4096
// objects in SSE2's, 8192 in AVX-512's), up to the largest circle it takes, where no block is left
// past the end: the same selections, one call after each, seeing the selection just made, but
// none while the poll's quiet flag is up.
TEST(EliminateByRank, EachWayAgreesWithTheLinkedCircleAtWordAndBlockEdges) {
  constexpr int Largest = rank_detail::Capacity;
  std::vector<std::int16_t> linked_object(Largest + 1), links(Largest + 1), by_rank(Largest + 1);
  struct Case {
    int n;
    std::vector<int> ms;
  };
  const std::vector<int> small_skips = {1, 2, 3, 64, 65, 511, 513, 7500, 32767};
  const std::vector<Case> cases = {
      {1, small_skips},       {2, small_skips},          {3, small_skips},
      {63, small_skips},      {64, small_skips},         {65, small_skips},
      {511, small_skips},     {512, small_skips},        {513, small_skips},
      {1023, small_skips},    {1025, small_skips},       {4095, {1, 2, 64, 4096, 32767}},
      {4096, {2, 513, 7500}}, {4097, {2, 4097, 32767}},  {8192, {2, 8000}},
      {8193, {2, 32767}},     {16000, {2, 8000, 32767}}, {Largest, {1, 2, 511, 16383}},
  };
  for (RankWay way : RankWaysHere()) {
    for (const Case& c : cases) {
      for (int m : c.ms) {
        for (int f : {1, c.n, 32767}) {
          Eliminate(c.n, m, f, linked_object.data(), links.data());
          std::vector<std::int16_t> seen;
          const auto see = [&] { seen.push_back(by_rank[seen.size() + 1]); };
          // Any callable; the same behind a quiet flag, down (a call after
          // each selection) and up (none), once for each circle and skip.
          for (const Poll poll : {Poll::Plain, Poll::FlagDown, Poll::FlagUp}) {
            if (poll != Poll::Plain && f != 1) continue;
            seen.clear();
            std::atomic<bool> quiet{poll == Poll::FlagUp};
            if (poll == Poll::Plain) {
              EliminateByRankWith(way, c.n, m, f, by_rank.data(), see);
            } else {
              EliminateByRankWith(way, c.n, m, f, by_rank.data(), PollUnlessQuiet{&quiet, see});
            }
            ASSERT_TRUE(std::equal(by_rank.begin() + 1, by_rank.begin() + c.n + 1,
                                   linked_object.begin() + 1))
                << Name(way) << " n=" << c.n << " m=" << m << " f=" << f << " " << Name(poll);
            const std::size_t calls = poll == Poll::FlagUp ? 0 : c.n;
            ASSERT_TRUE(std::equal(seen.begin(), seen.end(), linked_object.begin() + 1) &&
                        seen.size() == calls)
                << Name(way) << " n=" << c.n << " m=" << m << " f=" << f << " " << Name(poll)
                << ": " << seen.size() << " calls";
          }
        }
      }
    }
  }
}

// The link steps the circle walks for (n, m, f), read off its selection
// order: before each selection it steps over exactly the objects still in
// the circle between the one selected before and the one it selects.
// The objects still there are counted in a Fenwick tree.
long LinkStepsWalked(int n, int m, int f) {
  static TextPermutation p;
  Eliminate(n, m, f, p.object_at.data(), p.selected_at.data());
  std::vector<int> present(n + 1, 0);
  const auto add = [&](int object, int delta) {
    for (; object <= n; object += object & -object) present[object] += delta;
  };
  const auto present_up_to = [&](int object) {
    int count = 0;
    for (; object > 0; object -= object & -object) count += present[object];
    return count;
  };
  for (int object = 1; object <= n; ++object) add(object, 1);
  long steps = 0;
  for (int k = 1; k <= n; ++k) {
    const int selected = p.object_at[k];
    add(selected, -1);
    if (k == 1) continue;
    const int before = p.object_at[k - 1];
    steps += selected > before
                 ? present_up_to(selected - 1) - present_up_to(before)
                 : present_up_to(n) - present_up_to(before) + present_up_to(selected - 1);
  }
  return steps;
}

// The linked circle is chosen exactly when the steps it really walks cost
// no more than n selections by rank, at the price the constant sets.
TEST(LinkedCircleIsCheaper, ExactlyWhenItsStepsCostNoMoreThanTheSelectionsByRank) {
  std::vector<Problem> triples;
  for (int n : {1, 2, 3, 10, 1000, 15000, 16000})
    for (int m : {1, 2, 3, 100, 7500, n, n + 1, 2 * n + 1, 32767})
      for (int f : {1, n}) {
        if (f == n && n > 1000) continue;  // f moves no link step; the large circles once
        triples.push_back(Problem{static_cast<std::int16_t>(n), static_cast<std::int16_t>(m),
                                  static_cast<std::int16_t>(f)});
      }
  // Every short skip of a large circle, where the choice turns.
  for (int m = 1; m <= 3 * RankSelectionInLinkSteps() + 2; ++m)
    triples.push_back(Problem{15000, static_cast<std::int16_t>(m), 7});
  int linked = 0, by_rank = 0;
  for (const Problem& t : triples) {
    const long walked = LinkStepsWalked(t.n, t.m, t.f);
    const bool cheaper = walked <= static_cast<long>(t.n) * RankSelectionInLinkSteps();
    ASSERT_EQ(LinkedCircleIsCheaper(t.n, t.m), cheaper)
        << t.n << " " << t.m << " " << t.f << ": " << walked << " link steps";
    ++(cheaper ? linked : by_rank);
  }
  // The table reaches both sides of the choice.
  EXPECT_GT(linked, 0);
  EXPECT_GT(by_rank, 0);
}

// The programs that choose by cost: Cirvel1 and the explorers.
struct ByCostProgram {
  const char* name;
  suite::EliminationChoice choice;
};
constexpr ByCostProgram ByCostPrograms[] = {{"Cirvel1", suite::ReportElimination},
                                            {"explorers", suite::ExplorerElimination}};
// The linked circle as the text programs ran it before they chose by cost.
constexpr suite::EliminationChoice LinkedCirclePolled{
    .poll_after_each_selection = true, .sets_fixed_count = false, .by_cost = false};

// Through each program's path, where the rank elimination is the one
// chosen: the same polls, the same keys consumed, Esc at the same
// selection as the linked circle.
TEST_F(ProgramElimination, ByCostPollsAsTheLinkedCircleDoes) {
  const Problem large{15000, 7500, 3};
  ASSERT_FALSE(LinkedCircleIsCheaper(large.n, large.m));
  struct Seen {
    long polls;
    bool keys_left;
    V first_selections;
  };
  const auto run = [&](suite::EliminationChoice choice) {
    test::ScriptedConsole keys;
    console::Dialogue quitting{keys, [] { throw Quitted{}; }};
    keys.ArriveAfterPolls(100, "ab");
    keys.ArriveAfterPolls(900, "c");
    keys.ArriveAfterPolls(4000, "\x1b");
    EXPECT_THROW(suite::RunElimination(large, permutation, choice, quitting), Quitted);
    Seen seen{keys.KeyWaitingCalls(), false, {}};
    seen.keys_left = keys.KeyWaiting();
    for (int k = 1; k <= 5000; ++k) seen.first_selections.push_back(permutation.object_at[k]);
    permutation = GraphicsPermutation{};
    return seen;
  };
  const Seen linked = run(LinkedCirclePolled);
  EXPECT_FALSE(linked.keys_left) << "Esc, the last key, was read";
  for (const ByCostProgram& program : ByCostPrograms) {
    const Seen by_cost = run(program.choice);
    EXPECT_EQ(by_cost.polls, linked.polls) << program.name;
    EXPECT_FALSE(by_cost.keys_left) << program.name;
    EXPECT_EQ(by_cost.first_selections, linked.first_selections) << program.name;
  }
}

// Both arrays as the linked circle leaves them, where either way is
// chosen: short skips of a large circle (linked), long ones (by rank), the
// largest circle of the text programs, and the smallest circles.
TEST_F(ProgramElimination, ByCostLeavesTheArraysOfTheLinkedCircle) {
  static TextPermutation by_cost, linked;
  const Problem problems[] = {{15000, 2, 9},     {15000, 9120, 1}, {16000, 32767, 32767},
                              {16000, 1, 16000}, {1, 32767, 5},    {2, 3, 2}};
  for (const ByCostProgram& program : ByCostPrograms) {
    test::ScriptedConsole quiet;
    console::Dialogue polled{quiet, [] { throw Quitted{}; }};
    long selections = 0;
    for (const Problem& problem : problems) {
      suite::RunElimination(problem, by_cost, program.choice, polled);
      Eliminate(problem.n, problem.m, problem.f, linked.object_at.data(),
                linked.selected_at.data());
      selections += problem.n;
      EXPECT_EQ(by_cost.object_at, linked.object_at)
          << program.name << " " << problem.n << " " << problem.m;
      EXPECT_EQ(by_cost.selected_at, linked.selected_at)
          << program.name << " " << problem.n << " " << problem.m;
      if (program.choice.sets_fixed_count) {
        EXPECT_EQ(by_cost.fixed_count, CountFixed(problem.n, linked.object_at.data()));
      }
    }
    EXPECT_EQ(quiet.KeyWaitingCalls(), selections) << program.name << ": one poll a selection";
  }
}

}  // namespace
}  // namespace cirvel::josephus
