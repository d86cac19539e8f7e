#include <gtest/gtest.h>

#include <vector>

#include "josephus/problem.h"
#include "tests/search/search_harness.h"

namespace cirvel {
namespace {

using test::EngineKind;

void ExpectSameOutput(Problem start, long triples) {
  test::ExpectSameSearch(EngineKind::EachTriple, EngineKind::Rotation, start, triples);
}

TEST(SearchEngines, WriteTheSameFromEverySmallStart) {
  for (const Problem& start : test::EverySmallStart()) ExpectSameOutput(start, 300);
}

TEST(SearchEngines, WriteTheSameFromStartValueCasesAndAcrossProgressLines) {
  for (const Problem& start : test::StartValueCases()) ExpectSameOutput(start, 2500);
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
