/*
 * Runs the per-triple elimination as the reference and the rotation engine as the candidate from
 * the same starts, and requires the same transcript, ending and state left behind. The tests
 * differ in their starts and in how many triples pass before Esc.
 */
#include <gtest/gtest.h>

#include <vector>

#include "josephus/problem.h"
#include "tests/search/search_harness.h"

namespace cirvel::search {
namespace {

using test::EngineKind;

void ExpectSameOutput(josephus::Problem start, long triples) {
  test::ExpectSameSearch(EngineKind::EachTriple, EngineKind::Rotation, start, triples);
}

TEST(SearchEngines, WriteTheSameFromEverySmallStart) {
  for (const josephus::Problem& start : test::EverySmallStart()) ExpectSameOutput(start, 300);
}

TEST(SearchEngines, WriteTheSameFromStartValueCasesAndAcrossProgressLines) {
  for (const josephus::Problem& start : test::StartValueCases()) ExpectSameOutput(start, 2500);
}

TEST(SearchEngines, WriteTheSameNearTheLargestN) {
  ExpectSameOutput(josephus::Problem{15990, 2, 1}, 40);
  ExpectSameOutput(josephus::Problem{16000, 3, 15950}, 120);
  ExpectSameOutput(josephus::Problem{15999, 1, 15900}, 205);
}

TEST(SearchEngines, WriteTheSameUpToTheEndOfTheSearch) {
#ifdef CIRVEL_SANITIZED
  GTEST_SKIP() << "a full elimination of n = 16000 per triple is too slow here";
#endif
  // With 0 no Esc is typed, so the sweep runs out its five triples, f = 15996 to 16000.
  ExpectSameOutput(josephus::Problem{16000, 16002, 15996}, 0);
}

}  // namespace
}  // namespace cirvel::search
