// Knuth's equation for the Josephus permutation: the eliminations it gives
// against the linked circle, on every vector unit, and its one step.
#include "josephus/knuth_equation.h"

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <initializer_list>
#include <string>
#include <vector>

#include "josephus/knuth_lanes.h"
#include "josephus/knuth_step.h"
#include "josephus/linked_circle.h"
#include "josephus/problem.h"

namespace cirvel::josephus {
namespace {

// Fills `knuth` by the equation and `circle` by the linked circle and
// reports the first difference.
::testing::AssertionResult SameAsLinkedCircle(int n, int m, int f) {
  static TextPermutation knuth, circle;
  std::vector<int> order;
  KnuthEliminate(n, m, f, knuth.object_at.data(), knuth.selected_at.data(),
                 [&](int k, int) { order.push_back(k); });
  Eliminate(n, m, f, circle.object_at.data(), circle.selected_at.data());
  for (int k = 1; k <= n; ++k) {
    if (knuth.object_at[k] != circle.object_at[k] ||
        knuth.selected_at[k] != circle.selected_at[k]) {
      return ::testing::AssertionFailure()
             << "n=" << n << " m=" << m << " f=" << f << " differs at " << k << ": ObjectAt "
             << knuth.object_at[k] << " vs " << circle.object_at[k] << ", SelectedAt "
             << knuth.selected_at[k] << " vs " << circle.selected_at[k];
    }
  }
  for (int j = 0; j < n; ++j) {
    if (order[static_cast<std::size_t>(j)] != n - j) {
      return ::testing::AssertionFailure()
             << "n=" << n << " m=" << m << " f=" << f << ": selections handed over out of order";
    }
  }
  return ::testing::AssertionSuccess();
}

// Equation steps a run takes.
long Steps(int n, int m) { return static_cast<long>(n) * (m - 1); }

#ifdef CIRVEL_SANITIZED
// The sanitizers look for faults in memory and arithmetic, which f does not
// change; every f runs in the normal build.
constexpr int FStride = 7;
constexpr long MostSteps = 20'000'000;
#else
constexpr int FStride = 1;
constexpr long MostSteps = 600'000'000;
#endif

TEST(KnuthEliminate, EqualsLinkedCircleForEverySmallTriple) {
  for (int n = 1; n <= 64; ++n)
    for (int m = 1; m <= 70; ++m)
      for (int f = 1; f <= 70; f += (f < 3 || f + 1 == n) ? 1 : FStride)
        ASSERT_TRUE(SameAsLinkedCircle(n, m, f));
}

TEST(KnuthEliminate, EqualsLinkedCircleForLargeTriples) {
  struct Triple {
    int n, m, f;
  };
  const Triple triples[] = {
      {16000, 2, 1},       {16000, 3, 16000},   {16000, 1, 32767},  {15999, 1000, 32767},
      {12345, 777, 31000}, {1000, 32767, 5000}, {4096, 4097, 4096}, {16000, 16001, 16001},
      {9973, 32766, 2},    {65, 71, 12000},
  };
  int run = 0;
  for (const Triple& t : triples) {
    if (Steps(t.n, t.m) > MostSteps) continue;
    ASSERT_TRUE(SameAsLinkedCircle(t.n, t.m, t.f));
    ++run;
  }
  EXPECT_GE(run, 6);
}

TEST(KnuthEliminate, EqualsLinkedCircleForTheLargestTriples) {
  if (Steps(16000, 32767) > MostSteps) GTEST_SKIP() << "5 * 10^8 equation steps, too slow here";
  ASSERT_TRUE(SameAsLinkedCircle(16000, 32767, 1));
  ASSERT_TRUE(SameAsLinkedCircle(16000, 32767, 32767));
}

// Every vector unit this processor has gives the scalar unit's arrays and
// hands the selections over in the same order.
::testing::AssertionResult SameOnEveryUnit(int n, int m, int f) {
  static TextPermutation scalar, vector;
  std::vector<int> scalar_order, vector_order;
  KnuthEliminate(
      n, m, f, scalar.object_at.data(), scalar.selected_at.data(),
      [&](int k, int i) {
        scalar_order.insert(scalar_order.end(), {k, i});
      },
      ScalarKnuthUnit());
  const KnuthUnits units = AvailableKnuthUnits();
  for (int u = 1; u < units.count; ++u) {
    vector_order.clear();
    KnuthEliminate(
        n, m, f, vector.object_at.data(), vector.selected_at.data(),
        [&](int k, int i) {
          vector_order.insert(vector_order.end(), {k, i});
        },
        *units.unit[u]);
    if (vector.object_at != scalar.object_at || vector.selected_at != scalar.selected_at ||
        vector_order != scalar_order) {
      return ::testing::AssertionFailure()
             << units.unit[u]->name << " differs from the scalar unit at n=" << n << " m=" << m
             << " f=" << f;
    }
  }
  return ::testing::AssertionSuccess();
}

TEST(KnuthUnits, EveryVectorUnitEqualsTheScalarOne) {
  const KnuthUnits units = AvailableKnuthUnits();
  if (units.count == 1) GTEST_SKIP() << "this processor has no vector unit to compare";
  EXPECT_STREQ(units.unit[units.count - 1]->name, WidestKnuthUnit().name);
  for (int n = 1; n <= 70; ++n)
    for (int m = 1; m <= 75; ++m)
      for (int f : {1, 2, n, 32767}) ASSERT_TRUE(SameOnEveryUnit(n, m, f));
  struct Triple {
    int n, m, f;
  };
  const Triple large[] = {{16000, 2, 1},        {16000, 16001, 16001}, {15999, 1000, 32767},
                          {12345, 777, 31000},  {1000, 32767, 5000},   {9973, 32766, 2},
                          {63, 32767, 1},       {65, 32767, 64},       {16000, 32767, 1},
                          {16000, 32767, 32767}};
  for (const Triple& t : large) {
    if (Steps(t.n, t.m) > MostSteps) continue;
    ASSERT_TRUE(SameOnEveryUnit(t.n, t.m, t.f));
  }
}

// The equation's running value for one selection, start to end.
std::vector<double> EquationValues(int n, int m, int k) {
  std::vector<double> values{static_cast<double>(k * m)};
  while (values.back() > n) values.push_back(KnuthStep(values.back(), n, m, m - 1));
  return values;
}

TEST(KnuthStep, WalksBackOverTheCountsOfTheWorkedExample) {
  using V = std::vector<double>;
  EXPECT_EQ(EquationValues(10, 2, 10), (V{20, 19, 17, 13, 5}));
  EXPECT_EQ(EquationValues(10, 2, 9), (V{18, 15, 9}));
  EXPECT_EQ(EquationValues(10, 2, 8), (V{16, 11, 1}));
  EXPECT_EQ(EquationValues(10, 2, 5), (V{10}));
  EXPECT_EQ(EquationValues(1, 3, 1), (V{3, 2, 1}));
}

TEST(KnuthStep, TruncatesTheQuotientAtTheLargestValues) {
  // m(D - n) - 1 = 32767 * 511983999 - 1 is one short of a multiple of
  // 32766 plus 32765, so the quotient lies just below an integer.
  const double n = 16000, m = 32767;
  const double D = 16000.0 * 32767.0;
  // The equation's quotient, rounded down.
  const long long quotient = (32767LL * (16000LL * 32767LL - 16000LL) - 1LL) / 32766LL;
  const double expected = static_cast<double>(quotient);
  EXPECT_EQ(KnuthStep(D, n, m, m - 1), expected);
  EXPECT_EQ(KnuthStep(m * n + 1, n, m, m - 1), m * n + 1);
}

}  // namespace
}  // namespace cirvel::josephus
