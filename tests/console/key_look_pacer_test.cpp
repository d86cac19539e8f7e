/*
 * Checks the pacing of looks for a key from clock readings that the tests pass in, so no real time
 * has to go by. A reading earlier than one interval after the last look is refused and raises the
 * number of calls to skip; a reading that is due counts as the new look and sets that number back
 * to zero. A caller therefore asks LookDue first and reads CallsToSkip afterwards.
 */
#include "console/key_look_pacer.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

namespace cirvel::console {
namespace {

// Readings all too early: the calls skipped before each next reading.
std::vector<int> SkipsOfEarlyReadings(KeyLookPacer<long long>& pacer, long long at, int readings) {
  std::vector<int> skips;
  for (int i = 0; i < readings; ++i) {
    // The same reading can be used each time because a refused one does not move the start of the
    // interval.
    EXPECT_FALSE(pacer.LookDue(at));
    skips.push_back(pacer.CallsToSkip());
  }
  return skips;
}

TEST(KeyLookPacer, EarlyReadingsDoubleTheSkipUpToTheLimit) {
  struct Case {
    int limit;
    std::vector<int> skips;
  };
  // Doubling is cut off at the limit, also when the limit is no power of two: with 5 the skips run
  // 1, 2, 4 and then 5, not 8.
  for (const Case& c :
       {Case{32, {1, 2, 4, 8, 16, 32, 32, 32}}, Case{1 << 16, {1, 2, 4, 8, 16, 32, 64, 128}},
        Case{5, {1, 2, 4, 5, 5}}, Case{1, {1, 1, 1}}}) {
    KeyLookPacer<long long> pacer(1000, c.limit, 0);
    EXPECT_EQ(SkipsOfEarlyReadings(pacer, 999, static_cast<int>(c.skips.size())), c.skips)
        << "limit " << c.limit;
  }
}

TEST(KeyLookPacer, TheLimitOfThePageIsReached) {
  // The skip is 1 after the first reading and 65536 after the 17th, so 40 readings also show that
  // it stays there.
  KeyLookPacer<double> pacer(1.0, 1 << 16, 0.0);
  int skip = 0;
  for (int reading = 0; reading < 40; ++reading) {
    ASSERT_FALSE(pacer.LookDue(0.5));
    skip = pacer.CallsToSkip();
  }
  EXPECT_EQ(skip, 1 << 16);
}

TEST(KeyLookPacer, ALookIsDueOnceTheIntervalHasPassed) {
  KeyLookPacer<long long> pacer(1000, 32, 5000);
  EXPECT_FALSE(pacer.LookDue(5999));
  EXPECT_TRUE(pacer.LookDue(6000));
  // The look starts the interval again, from its own reading.
  EXPECT_FALSE(pacer.LookDue(6999));
  // This look is 500 late. The next is due at 7500 + 1000 = 8500, not at 8000.
  EXPECT_TRUE(pacer.LookDue(7500));
  EXPECT_FALSE(pacer.LookDue(8499));
  EXPECT_TRUE(pacer.LookDue(8500));
}

TEST(KeyLookPacer, ALookStartsTheDoublingAgain) {
  KeyLookPacer<long long> pacer(1000, 32, 0);
  SkipsOfEarlyReadings(pacer, 10, 4);
  ASSERT_EQ(pacer.CallsToSkip(), 8);
  ASSERT_TRUE(pacer.LookDue(1000));
  EXPECT_EQ(pacer.CallsToSkip(), 0);
  EXPECT_EQ(SkipsOfEarlyReadings(pacer, 1500, 3), (std::vector<int>{1, 2, 4}));
}

TEST(KeyLookPacer, RestartTakesTheReadingAsALook) {
  KeyLookPacer<long long> pacer(1000, 32, 0);
  SkipsOfEarlyReadings(pacer, 10, 3);
  pacer.Restart(2000);
  EXPECT_EQ(pacer.CallsToSkip(), 0);
  EXPECT_FALSE(pacer.LookDue(2999));
  EXPECT_EQ(pacer.CallsToSkip(), 1);
  EXPECT_TRUE(pacer.LookDue(3000));
}

}  // namespace
}  // namespace cirvel::console
