// The clock (system and manual), Delay, and the random generator's sequence and seeding.
#include <time.h>

#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "platform/console.h"
#include "platform/testing.h"

namespace platform {
namespace {

// Checks the clock and the random generator through the platform's public calls, using the test
// hooks to fix the time. Both keep state between calls, so the platform is reset before and after
// each test, which also brings the seed back to 0. Most tests set a manual clock in hundredths
// since midnight and read it back as a time of day. The last one reads the real clock and so
// allows a small tolerance.
class ClockRandomTest : public ::testing::Test {
 protected:
  void SetUp() override { testing::ResetPlatform(); }
  void TearDown() override { testing::ResetPlatform(); }
};

struct TimeOfDay {
  std::uint16_t Hour = 0, Minute = 0, Second = 0, Hundredths = 0;
  bool operator==(const TimeOfDay&) const = default;
};

TimeOfDay Now() {
  TimeOfDay t;
  GetTime(t.Hour, t.Minute, t.Second, t.Hundredths);
  return t;
}

std::uint32_t Hundredths(int hour, int minute, int second, int hundredths) {
  return ((hour * 60 + minute) * 60 + second) * 100 + hundredths;
}

TEST_F(ClockRandomTest, RandomFollowsTheLinearCongruentialSequenceFromSeedZero) {
  // seed' = seed * 134775813 + 1 (mod 2^32), result (seed' div 65536) mod n.
  std::uint64_t seed = 0;
  const std::uint16_t ranges[] = {255, 255, 255, 10, 1000, 1, 65535, 200, 7, 20};
  for (std::uint16_t n : ranges) {
    // The 64-bit product cannot overflow: a seed below 2^32 times this multiplier stays below
    // 2^60.
    seed = (seed * 134775813ull + 1ull) % 4294967296ull;
    EXPECT_EQ(Random(n), (seed / 65536) % n) << "n = " << n;
  }
  // Ten calls advance the seed ten times, even the call with range 1, whose result can only be 0.
  EXPECT_EQ(RandSeed(), seed);
  // The first value from seed 0: seed' = 1, so every range gives 0; the second: 134775814.
  testing::ResetPlatform();
  EXPECT_EQ(Random(255), 0);
  // 134775814 >> 16 is 2056, and 2056 mod 255 gives 16.
  EXPECT_EQ(Random(255), (134775814u >> 16) % 255);
}

TEST_F(ClockRandomTest, RandomizeSeedsFromTheTimeOfDay) {
  struct Case {
    int Hour, Minute, Second, Hundredths;
    std::uint32_t Seed;
  };
  // Seconds and hundredths form the high word, hour and minute the low one: 13:45:30.25 gives 7705
  // and 3373.
  const Case cases[] = {
      {0, 0, 0, 0, 0},
      {13, 45, 30, 25, ((30u * 256 + 25) << 16) | (13u * 256 + 45)},
      {23, 59, 59, 99, ((59u * 256 + 99) << 16) | (23u * 256 + 59)},
  };
  for (const Case& c : cases) {
    testing::UseManualClock(Hundredths(c.Hour, c.Minute, c.Second, c.Hundredths));
    Randomize();
    EXPECT_EQ(RandSeed(), c.Seed);
  }
}

TEST_F(ClockRandomTest, ManualClockIsReadByGetTimeAndMovedByDelay) {
  testing::UseManualClock(Hundredths(9, 59, 59, 95));
  EXPECT_EQ(Now(), (TimeOfDay{9, 59, 59, 95}));
  // Delay takes milliseconds, so 10 moves the clock by one hundredth.
  Delay(10);
  EXPECT_EQ(Now(), (TimeOfDay{9, 59, 59, 96}));
  Delay(5);
  Delay(5);  // sub-hundredth pauses add up
  EXPECT_EQ(testing::ManualClock(), Hundredths(9, 59, 59, 97));
  Delay(30);
  EXPECT_EQ(Now(), (TimeOfDay{10, 0, 0, 0}));
  // 10:00 plus 14 hours is 24:00, which GetTime reports as 0:00.
  testing::AdvanceClock(Hundredths(14, 0, 0, 0));  // past midnight
  EXPECT_EQ(Now(), (TimeOfDay{0, 0, 0, 0}));
}

TEST_F(ClockRandomTest, PollHookRunsAtGetTimeAndDelay) {
  testing::UseManualClock(0);
  int polls = 0;
  testing::SetPollHook([&] { ++polls; });
  Now();
  Delay(1000);
  // One poll for GetTime and one for the whole Delay, however long it is.
  EXPECT_EQ(polls, 2);
  EXPECT_EQ(testing::ManualClock(), 100u);
}

TEST_F(ClockRandomTest, SystemClockGivesLocalTimeOfDay) {
  time_t seconds = time(nullptr);
  tm local{};
  localtime_r(&seconds, &local);
  TimeOfDay t = Now();
  int expected = (local.tm_hour * 60 + local.tm_min) * 60 + local.tm_sec;
  int got = (t.Hour * 60 + t.Minute) * 60 + t.Second;
  // Adding a day before the remainder keeps the difference right across midnight: 86399 expected
  // and 0 read gives 1.
  int apart = (got - expected + 86400) % 86400;
  EXPECT_LE(apart, 2);
  EXPECT_LT(t.Hundredths, 100);
}

}  // namespace
}  // namespace platform
