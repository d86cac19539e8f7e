// The elimination by rank against the linked circle, and the rotation
// table: the facts of every f from one elimination, and the largest count
// of a range of shifts on every vector width.
#include "josephus/rotation_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <random>
#include <string>
#include <vector>

#include "josephus/linked_circle.h"
#include "josephus/problem.h"
#include "josephus/rank_elimination.h"
#include "josephus/rank_select.h"

namespace cirvel::josephus {
namespace {

#ifdef CIRVEL_SANITIZED
constexpr int LargestCheckedN = 100;
#else
constexpr int LargestCheckedN = 200;
#endif

// The way the search takes, and the portable way on its own.
TEST(EliminateByRank, SelectsInTheSameOrderAsTheLinkedCircle) {
  static TextPermutation linked;
  std::vector<std::int16_t> by_rank(TextCapacity + 1), portable(TextCapacity + 1);
  for (int n = 1; n <= LargestCheckedN; ++n) {
    for (int m : {1, 2, 3, 5, n, n + 1, n + 2, 2 * n + 1, 32767}) {
      for (int f : {1, 2, (n + 1) / 2, n, n + 1, 2 * n + 3, 32767}) {
        Eliminate(n, m, f, linked.object_at.data(), linked.selected_at.data());
        EliminateByRank(n, m, f, by_rank.data());
        EliminateByRankWith(RankWay::Portable, n, m, f, portable.data(), NoPoll{});
        for (int k = 1; k <= n; ++k) {
          ASSERT_EQ(by_rank[k], linked.object_at[k]) << n << " " << m << " " << f << " k=" << k;
          ASSERT_EQ(portable[k], linked.object_at[k]) << n << " " << m << " " << f << " k=" << k;
        }
      }
    }
  }
}

TEST(EliminateByRank, LargestCircle) {
  static TextPermutation linked;
  static RotationTable table;
  for (int m : {2, 8000, 16001, 32767}) {
    Eliminate(16000, m, 7, linked.object_at.data(), linked.selected_at.data());
    EliminateByRank(16000, m, 7, table.object_at_from_first.data());
    EXPECT_TRUE(std::equal(linked.object_at.begin() + 1, linked.object_at.end(),
                           table.object_at_from_first.begin() + 1))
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
        Eliminate(n, m, f, linked.object_at.data(), linked.selected_at.data());
        std::vector<int> fixed;
        for (int k = 1; k <= n; ++k)
          if (linked.object_at[k] == k) fixed.push_back(k);
        RecordFacts facts = RotatedFacts(table, f);
        ASSERT_EQ(facts.fixed_count, static_cast<int>(fixed.size())) << n << " " << m << " " << f;
        ASSERT_EQ(facts.last_object, linked.object_at[n]) << n << " " << m << " " << f;
        for (std::size_t i = 0; i < fixed.size() && i < 100; ++i)
          ASSERT_EQ(facts.first_fixed[i], fixed[i]) << n << " " << m << " " << f << " i=" << i;
      }
    }
  }
}

// The vector maximum of the counts of a range of shifts, on every width
// this processor runs, against the counts one by one: every range of small
// tables (ranges shorter and longer than a vector, ending anywhere in one),
// and ranges of the largest table, the whole of it among them.
TEST(RotationTable, MostFixedOfShiftsIsTheLargestCountOfTheRange) {
  static RotationTable table;
  std::vector<int> lanes_here;
  for (int lanes : {4, 8, 16})
    if (MostFixedLanesRun(lanes)) lanes_here.push_back(lanes);
  ASSERT_FALSE(lanes_here.empty());
  const auto check = [&](int first, int last) {
    std::int32_t expected = 0;
    for (int shift = first; shift <= last; ++shift)
      expected = std::max(expected, table.shift_start[shift + 1] - table.shift_start[shift]);
    ASSERT_EQ(MostFixedOfShifts(table, first, last), expected)
        << table.n << " " << table.m << " shifts " << first << ".." << last;
    for (int lanes : lanes_here)
      ASSERT_EQ(MostFixedOfShifts(table, first, last, lanes), expected)
          << lanes << " lanes, " << table.n << " " << table.m << " shifts " << first << ".."
          << last;
  };
  for (int n : {1, 2, 3, 15, 16, 17, 33, 64, 100}) {
    for (int m : {1, 2, 3, n + 1}) {
      BuildRotationTable(table, static_cast<std::int16_t>(n), static_cast<std::int16_t>(m));
      for (int first = 0; first < n; ++first)
        for (int last = first; last < n; ++last) check(first, last);
    }
  }
  std::mt19937 random(21);
  for (int m : {1, 2, 7999, 16001}) {
    BuildRotationTable(table, 16000, static_cast<std::int16_t>(m));
    check(0, 15999);
    for (int i = 0; i < 200; ++i) {
      const int first = std::uniform_int_distribution<int>(0, 15999)(random);
      const int last =
          std::uniform_int_distribution<int>(first, std::min(15999, first + 300))(random);
      check(first, last);
    }
  }
}

}  // namespace
}  // namespace cirvel::josephus
