#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "search_harness.h"
#include "rotation_table.h"

namespace cirvel {
namespace {

using test::EngineKind;
using test::RunSearch;

#ifdef CIRVEL_SANITIZED
constexpr int LargestCheckedN = 100;
#else
constexpr int LargestCheckedN = 200;
#endif

TEST(EliminateByRank, SelectsInTheSameOrderAsTheLinkedCircle) {
  static TextPermutation linked;
  static RotationTable table;
  std::vector<std::int16_t> by_rank(TextCapacity + 1);
  for (int n = 1; n <= LargestCheckedN; ++n) {
    for (int m : {1, 2, 3, 5, n, n + 1, n + 2, 2 * n + 1, 32767}) {
      for (int f : {1, 2, (n + 1) / 2, n, n + 1, 2 * n + 3, 32767}) {
        Eliminate(n, m, f, linked.ObjectAt.data(), linked.SelectedAt.data());
        EliminateByRank(n, m, f, by_rank.data(), table.PresenceTree.data());
        for (int k = 1; k <= n; ++k)
          ASSERT_EQ(by_rank[k], linked.ObjectAt[k]) << n << " " << m << " " << f << " k=" << k;
      }
    }
  }
}

TEST(EliminateByRank, LargestCircle) {
  static TextPermutation linked;
  static RotationTable table;
  for (int m : {2, 8000, 16001, 32767}) {
    Eliminate(16000, m, 7, linked.ObjectAt.data(), linked.SelectedAt.data());
    EliminateByRank(16000, m, 7, table.ObjectAtFromFirst.data(), table.PresenceTree.data());
    EXPECT_TRUE(std::equal(linked.ObjectAt.begin() + 1, linked.ObjectAt.end(),
                           table.ObjectAtFromFirst.begin() + 1))
        << m;
  }
}

// The facts of every f, taken from the one elimination that starts at
// object 1, against a full elimination of each triple.
TEST(RotationTable, GivesEveryFTheFactsOfItsOwnElimination) {
  static TextPermutation linked;
  static RotationTable table;
  for (int n = 1; n <= LargestCheckedN; ++n) {
    for (int m : {1, 2, 3, 7, n + 2, 32767}) {
      BuildRotationTable(table, static_cast<std::int16_t>(n), static_cast<std::int16_t>(m));
      for (int f = 1; f <= n + 2; ++f) {
        Eliminate(n, m, f, linked.ObjectAt.data(), linked.SelectedAt.data());
        std::vector<int> fixed;
        for (int k = 1; k <= n; ++k)
          if (linked.ObjectAt[k] == k) fixed.push_back(k);
        RecordFacts facts = RotatedFacts(table, f);
        ASSERT_EQ(facts.FixedCount, static_cast<int>(fixed.size())) << n << " " << m << " " << f;
        ASSERT_EQ(facts.LastObject, linked.ObjectAt[n]) << n << " " << m << " " << f;
        for (std::size_t i = 0; i < fixed.size() && i < 100; ++i)
          ASSERT_EQ(facts.FirstFixed[i], fixed[i]) << n << " " << m << " " << f << " i=" << i;
      }
    }
  }
}

// The complete output of both engines over the same start triples, Esc
// typed during the same triple.
void ExpectSameOutput(Problem start, long triples) {
  test::SearchRun reference = RunSearch(EngineKind::EachTriple, start, triples);
  test::SearchRun fast = RunSearch(EngineKind::Rotation, start, triples);
  ASSERT_EQ(fast.transcript, reference.transcript)
      << "from (" << start.n << ", " << start.m << ", " << start.f << ")";
  ASSERT_EQ(fast.quit, reference.quit);
  ASSERT_EQ(fast.end.n, reference.end.n);
}

TEST(SearchEngines, WriteTheSameFromEverySmallStart) {
  for (int n = 1; n <= 9; ++n) {
    std::vector<int> ms{32767};
    for (int m = 1; m <= n + 3; ++m) ms.push_back(m);
    std::vector<int> fs{32767, 100};
    for (int f = 1; f <= n + 1; ++f) fs.push_back(f);
    for (int m : ms)
      for (int f : fs)
        ExpectSameOutput(Problem{static_cast<std::int16_t>(n), static_cast<std::int16_t>(m),
                                 static_cast<std::int16_t>(f)},
                         300);
  }
}

TEST(SearchEngines, WriteTheSameFromStartValueCasesAndAcrossProgressLines) {
  const Problem starts[] = {{10, 3, 12},    {10, 50, 7},   {10, 3, 32767}, {10, 32767, 1},
                            {1, 1, 1},      {150, 1, 1},   {100, 101, 95}, {99, 2, 1},
                            {1000, 2, 1},   {200, 1, 300}, {37, 39, 37},   {64, 32767, 32767}};
  for (const Problem& start : starts) ExpectSameOutput(start, 2500);
}

TEST(SearchEngines, WriteTheSameNearTheLargestN) {
  ExpectSameOutput(Problem{15990, 2, 1}, 40);
  ExpectSameOutput(Problem{16000, 3, 15950}, 120);
  ExpectSameOutput(Problem{15999, 1, 15900}, 205);
}

TEST(SearchEngines, WriteTheSameUpToTheEndOfTheSearch) {
#ifdef CIRVEL_SANITIZED
  GTEST_SKIP() << "a full elimination of n = 16000 per triple is too slow here";
#endif
  ExpectSameOutput(Problem{16000, 16002, 15996}, 0);
}

}  // namespace
}  // namespace cirvel
