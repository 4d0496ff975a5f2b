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

// Only its address is used, as the window that SetUp hands to BindQuizTimer.
int window;

class QuizTimerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PlatformReset();
    game::state = game::GameState();
    host::BindQuizTimer(&window, game::QuizTick);
  }
  void TearDown() override {
    // A test may leave the counter failing, so it is switched back here, where it also happens
    // after a failed assertion.
    failingcalls::FailCounter(false);
    PlatformReset();
  }
};

TEST_F(QuizTimerTest, ReArmingReplacesTheTimerAndRestartsItsCountdown) {
  game::ArmTimer(18000);
  PlatformAdvance(5000);
  game::ArmTimer(12000);
  EXPECT_EQ(PlatformArmedTimers(), 1);
  int64_t due = 0;
  ASSERT_TRUE(PlatformNextExpiry(&due));
  // Due times are absolute on the virtual clock: armed at 5000 for 12000 gives 17000, while the
  // first arming would still be due at 18000.
  EXPECT_EQ(due, 5000 + 12000);
  EXPECT_TRUE(game::state.timerRunning);
}

TEST_F(QuizTimerTest, ASecondStopMakesNoPlatformCall) {
  game::ArmTimer(5000);
  game::StopTimer();
  game::StopTimer();
  EXPECT_FALSE(game::state.timerRunning);
  // No timer is armed after either stop, so only the count of kills shows that the second one was
  // turned away before the platform.
  EXPECT_EQ(PlatformKillCalls(), 1);
  EXPECT_EQ(PlatformArmedTimers(), 0);
}

TEST_F(QuizTimerTest, WithoutAWindowItIsAThreadTimerThatStillReplacesAndStops) {
  // Without a window the platform picks the timer's id, so a second arming that ignored the first
  // would leave two timers armed.
  host::BindQuizTimer(nullptr, game::QuizTick);
  game::ArmTimer(18000);
  game::ArmTimer(12000);
  EXPECT_EQ(PlatformArmedTimers(), 1);
  game::StopTimer();
  EXPECT_FALSE(game::state.timerRunning);
  EXPECT_EQ(PlatformArmedTimers(), 0);
}

TEST_F(QuizTimerTest, NowMsTruncatesTheCounter) {
  PlatformAdvance(10);
  PlatformSetCounterFrequency(1000);
  EXPECT_EQ(host::NowMs(), 10);
  PlatformSetCounterFrequency(300);  // 10 ms are 3 counts: 3000 / 300
  EXPECT_EQ(host::NowMs(), 10);
  PlatformAdvance(4);  // 14 ms are 4 counts: 4000 / 300 = 13.3
  EXPECT_EQ(host::NowMs(), 13);
}

TEST_F(QuizTimerTest, WithoutACounterNowMsFollowsTheWallClock) {
  failingcalls::FailCounter(true);
  const host::MonotonicMs before = host::NowMs();
  PlatformAdvance(120001);
  EXPECT_EQ(host::NowMs() - before, 120001);
  // 10000 units of 100 ns make a millisecond, so the two clocks agree exactly here.
  EXPECT_EQ(host::MonotonicMs(host::NowWallTime() / 10000), host::NowMs());
}

TEST_F(QuizTimerTest, WallTimeCountsHundredNanosecondUnitsSince1601) {
  const data::WallTime start = host::NowWallTime();
  EXPECT_EQ(start, kVirtualClockStart);
  // 2026-01-01 is 425 years after 1601-01-01, 103 of them leap years.
  EXPECT_EQ(kVirtualClockStart, (425ull * 365 + 103) * 86400 * 10000000);
  PlatformAdvance(1500);
  EXPECT_EQ(host::NowWallTime() - start, 15000000ull);
}

}  // namespace
