// The flood rules on both sides: what a line costs, how the server charges
// it, and the host's queue that never lets the server drop one.
#include <gtest/gtest.h>

#include <random>

#include "flood_rules.h"
#include "outgoing_queue.h"
#include "server/flood_meter.h"

namespace {

using bncs::FloodMeter;
using bncs::OutgoingQueue;

constexpr int64_t kMarginMs = 1000;
const bncs::FloodQuota kDefaults;

std::string Talk(size_t length) { return std::string(length, 't'); }
std::string Emote(size_t length) { return "/me " + std::string(length - 4, 'e'); }

TEST(FloodRulesTest, LineCostIsOnePerStartedFortyCharactersAndDoubleForEmotes) {
  struct Case {
    std::string line;
    int cost;
  } cases[] = {
      {Talk(1), 1},   {Talk(40), 1},       {Talk(41), 2},
      {Talk(200), 5}, {Emote(10), 2},      {Emote(40), 2},
      {Emote(41), 4}, {"/EMOTE waves", 2}, {"/w Bob " + Talk(40), 2},  // whispers cost as talk
  };
  for (const Case& c : cases) EXPECT_EQ(bncs::LineCost(c.line, kDefaults), c.cost) << c.line;
}

TEST(FloodRulesTest, ServerDropsOverTheQuotaChargesDropsAndDisconnectsAtTen) {
  FloodMeter meter(kDefaults, 10);
  for (int line = 0; line < 5; ++line) EXPECT_EQ(meter.Charge(1, 0), FloodMeter::Verdict::kPass);
  EXPECT_EQ(meter.Charge(1, 100), FloodMeter::Verdict::kDrop);
  EXPECT_EQ(meter.Charge(2, 200), FloodMeter::Verdict::kDrop);  // 8 charged, dropped lines included
  EXPECT_EQ(meter.Charge(1, 300), FloodMeter::Verdict::kDrop);
  EXPECT_EQ(meter.Charge(1, 400), FloodMeter::Verdict::kDisconnect);
}

TEST(FloodRulesTest, ServerChargesCountForOneWindow) {
  FloodMeter meter(kDefaults, 10);
  EXPECT_EQ(meter.Charge(5, 0), FloodMeter::Verdict::kPass);
  EXPECT_EQ(meter.Charge(1, 4999), FloodMeter::Verdict::kDrop);
  EXPECT_EQ(meter.Charge(4, 5000), FloodMeter::Verdict::kPass);  // the first charge has expired
}

TEST(FloodRulesTest, QueueSendsWithinTheQuotaAtOnceAndHoldsTheRestForTheWindow) {
  OutgoingQueue queue(kDefaults, kMarginMs);
  for (int line = 1; line <= 6; ++line)
    ASSERT_EQ(queue.Push("line " + std::to_string(line)), OutgoingQueue::Refusal::kNone);
  std::string sent;
  for (int line = 1; line <= 5; ++line) {
    ASSERT_TRUE(queue.Pop(line * 10, &sent));
    EXPECT_EQ(sent, "line " + std::to_string(line));
  }
  EXPECT_FALSE(queue.Pop(100, &sent));
  EXPECT_EQ(queue.NextDueMs(100), 10 + 5000 + kMarginMs);  // when the first line stops counting
  EXPECT_FALSE(queue.Pop(10 + 5000 + kMarginMs - 1, &sent));
  EXPECT_TRUE(queue.Pop(10 + 5000 + kMarginMs, &sent));
  EXPECT_EQ(sent, "line 6");
  EXPECT_EQ(queue.NextDueMs(0), std::nullopt);
}

TEST(FloodRulesTest, QueueKeepsTheOrderWhenACostlyLineWaits) {
  OutgoingQueue queue(kDefaults, kMarginMs);
  for (const std::string& line : {Talk(10), Talk(10), Talk(10), Emote(60), Talk(10)})
    queue.Push(line);
  std::string sent;
  for (int line = 0; line < 3; ++line) ASSERT_TRUE(queue.Pop(0, &sent));
  // The emote costs 4 with 3 spent: the cheap line behind it waits too.
  EXPECT_FALSE(queue.Pop(0, &sent));
  EXPECT_EQ(queue.NextDueMs(0), 5000 + kMarginMs);
  ASSERT_TRUE(queue.Pop(5000 + kMarginMs, &sent));
  EXPECT_EQ(sent, Emote(60));
  ASSERT_TRUE(queue.Pop(5000 + kMarginMs, &sent));
  EXPECT_EQ(sent, Talk(10));
}

TEST(FloodRulesTest, QueueRefusesLinesTheServerCouldNeverAccept) {
  bncs::FloodQuota generous;
  generous.lines = 10;
  const std::string longestQuestion = "/me Q: " + std::string(179, 'q');
  struct Case {
    bncs::FloodQuota quota;
    std::string line;
    OutgoingQueue::Refusal refusal;
  } cases[] = {
      {kDefaults, Emote(80), OutgoingQueue::Refusal::kNone},
      {kDefaults, Emote(81), OutgoingQueue::Refusal::kOverQuota},
      {kDefaults, Talk(200), OutgoingQueue::Refusal::kNone},
      {kDefaults, Talk(201), OutgoingQueue::Refusal::kOverQuota},
      {kDefaults, longestQuestion, OutgoingQueue::Refusal::kOverQuota},
      {generous, longestQuestion, OutgoingQueue::Refusal::kNone},
  };
  for (const Case& c : cases) {
    OutgoingQueue queue(c.quota, kMarginMs);
    EXPECT_EQ(queue.Push(c.line), c.refusal) << c.line.size() << " characters";
    EXPECT_EQ(queue.waiting(), c.refusal == OutgoingQueue::Refusal::kNone ? 1u : 0u);
  }
}

TEST(FloodRulesTest, QueueHoldsAtMostItsBound) {
  OutgoingQueue queue(kDefaults, kMarginMs);
  for (size_t line = 0; line < OutgoingQueue::kMaxWaiting; ++line)
    ASSERT_EQ(queue.Push("x"), OutgoingQueue::Refusal::kNone);
  EXPECT_EQ(queue.Push("x"), OutgoingQueue::Refusal::kQueueFull);
}

TEST(FloodRulesTest, QueueResetForgetsWaitingLinesAndSpentQuota) {
  OutgoingQueue queue(kDefaults, kMarginMs);
  std::string sent;
  queue.Push(Talk(200));
  ASSERT_TRUE(queue.Pop(0, &sent));
  queue.Push("waiting");
  queue.Reset();
  EXPECT_EQ(queue.waiting(), 0u);
  queue.Push(Talk(200));
  EXPECT_TRUE(queue.Pop(1, &sent));  // a new connection starts with the whole quota
}

// Whatever the host says and whenever, and however the lines are delayed on
// the way (in order, by up to the margin), the server never drops one.
TEST(FloodRulesTest, QueuedLinesNeverMeetADropAtTheServer) {
  for (const bncs::FloodQuota& quota :
       {kDefaults, bncs::FloodQuota{10, 5, 40}, bncs::FloodQuota{3, 2, 20}}) {
    std::mt19937 chance(12345);
    OutgoingQueue queue(quota, kMarginMs);
    FloodMeter server(quota, 2 * quota.lines);
    int64_t nowMs = 0, lastArrivalMs = 0;
    int pushed = 0, arrived = 0;
    for (int step = 0; step < 20000; ++step) {
      nowMs += int64_t(chance() % 700);
      const bool burst = step / 1000 % 2 == 0;  // phases of bursts and of quiet
      if (chance() % (burst ? 1 : 10) == 0) {
        const size_t length = 1 + chance() % 120;
        const std::string line =
            chance() % 3 == 0 ? "/me " + std::string(length, 'e') : std::string(length, 't');
        if (queue.Push(line) == OutgoingQueue::Refusal::kNone) ++pushed;
      }
      std::string line;
      while (queue.Pop(nowMs, &line)) {
        lastArrivalMs = std::max(lastArrivalMs, nowMs + int64_t(chance() % (kMarginMs + 1)));
        ASSERT_EQ(server.Charge(bncs::LineCost(line, quota), lastArrivalMs),
                  FloodMeter::Verdict::kPass)
            << "line " << arrived << " with a quota of " << quota.lines;
        ++arrived;
      }
    }
    EXPECT_GT(arrived, pushed / 2);  // the queue did not just hold everything back
  }
}

}  // namespace
