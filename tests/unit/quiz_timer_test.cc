// The quiz timer on the platform's timer table, and the two clocks.
#include "3_host/quiz_timer.h"

#include <gtest/gtest.h>

#include "1_platform/platform_control.h"
#include "3_host/clocks.h"
#include "4_game/game_state.h"
#include "4_game/game_timer.h"
#include "4_game/quiz_engine.h"
#include "common/failing_calls.h"

namespace {

int window;

class QuizTimerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PlatformReset();
    game = GameState();
    BindQuizTimer(&window, QuizTick);
  }
  void TearDown() override {
    failingcalls::FailCounter(false);
    PlatformReset();
  }
};

TEST_F(QuizTimerTest, ReArmingReplacesTheTimerAndRestartsItsCountdown) {
  ArmTimer(18000);
  PlatformAdvance(5000);
  ArmTimer(12000);
  EXPECT_EQ(PlatformArmedTimers(), 1);
  int64_t due = 0;
  ASSERT_TRUE(PlatformNextExpiry(&due));
  EXPECT_EQ(due, 5000 + 12000);
  EXPECT_TRUE(game.timerRunning);
}

TEST_F(QuizTimerTest, ASecondStopMakesNoPlatformCall) {
  ArmTimer(5000);
  StopTimer();
  StopTimer();
  EXPECT_FALSE(game.timerRunning);
  EXPECT_EQ(PlatformKillCalls(), 1);
  EXPECT_EQ(PlatformArmedTimers(), 0);
}

TEST_F(QuizTimerTest, WithoutAWindowItIsAThreadTimerThatStillReplacesAndStops) {
  BindQuizTimer(nullptr, QuizTick);
  ArmTimer(18000);
  ArmTimer(12000);
  EXPECT_EQ(PlatformArmedTimers(), 1);
  StopTimer();
  EXPECT_FALSE(game.timerRunning);
  EXPECT_EQ(PlatformArmedTimers(), 0);
}

TEST_F(QuizTimerTest, NowMsTruncatesTheCounter) {
  PlatformAdvance(10);
  PlatformSetCounterFrequency(1000);
  EXPECT_EQ(NowMs(), 10);
  PlatformSetCounterFrequency(300);  // 10 ms are 3 counts: 3000 / 300
  EXPECT_EQ(NowMs(), 10);
  PlatformAdvance(4);  // 14 ms are 4 counts: 4000 / 300 = 13.3
  EXPECT_EQ(NowMs(), 13);
}

TEST_F(QuizTimerTest, WithoutACounterNowMsFollowsTheWallClock) {
  failingcalls::FailCounter(true);
  const MonotonicMs before = NowMs();
  PlatformAdvance(120001);
  EXPECT_EQ(NowMs() - before, 120001);
  EXPECT_EQ(MonotonicMs(NowWallTime() / 10000), NowMs());
}

TEST_F(QuizTimerTest, WallTimeCountsHundredNanosecondUnitsSince1601) {
  const WallTime start = NowWallTime();
  EXPECT_EQ(start, kVirtualClockStart);
  // 2026-01-01 is 425 years after 1601-01-01, 103 of them leap years.
  EXPECT_EQ(kVirtualClockStart, (425ull * 365 + 103) * 86400 * 10000000);
  PlatformAdvance(1500);
  EXPECT_EQ(NowWallTime() - start, 15000000ull);
}

}  // namespace
