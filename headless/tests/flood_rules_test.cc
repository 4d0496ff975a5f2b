// The flood rule on both sides: what the server charges for a line, when it
// refuses and disconnects, how the host cuts a line that can never pass, and
// the host's queue that never lets the server refuse one.
#include "bnet/flood_rules.h"

#include <gtest/gtest.h>

#include <random>

#include "bnet/chat_packets.h"
#include "line_parts.h"
#include "outgoing_queue.h"

namespace {

using bnet::FloodMeter;
using headless::OutgoingQueue;

constexpr int64_t kMarginMs = 1000;
const bnet::FloodQuota kStock;
constexpr char kServer[] = "Test Realm";
const std::string kCommandsNotice =
    std::string(bnet::kCommandsTooQuicklyBefore) + kServer + bnet::kCommandsTooQuicklyAfter;

std::string Talk(size_t length) { return std::string(length, 't'); }
std::string Emote(size_t textLength) { return "/me " + std::string(textLength, 'e'); }

TEST(FloodRulesTest, ChargesAreOnePerStartedFortyCharactersAndAnEmotePaysTwice) {
  struct Case {
    std::string line;
    std::vector<int> charges;
  } cases[] = {
      {Talk(1), {1}},
      {Talk(40), {1}},
      {Talk(41), {2}},
      {Talk(200), {5}},
      {Emote(36), {1, 1}},  // the whole line of 40, then its text of 36
      {Emote(37), {2, 1}},
      {Emote(40), {2, 1}},
      {Emote(41), {2, 2}},
      {Emote(76), {2, 2}},
      {Emote(77), {3, 2}},
      {"/EMOTE waves", {1, 1}},
      // The second charge is for the text as the server folds it.
      {"/me " + std::string(30, 'a') + std::string(20, ' ') + "b", {2, 1}},
      {"/me    ", {1}},             // no text: the server only answers with the usage
      {"/w Bob " + Talk(34), {2}},  // a whisper is charged once, for the whole line
      {"/whisper Bob hi", {1}},
      {"/join Trivia", {1}},
      {"/mess", {1}},  // not "/m": another command
  };
  for (const Case& c : cases) {
    EXPECT_EQ(bnet::ChargesOf(c.line, kStock), c.charges) << c.line;
    int sum = 0;
    for (int charge : c.charges) sum += charge;
    EXPECT_EQ(bnet::LineCost(c.line, kStock), sum) << c.line;
  }
}

TEST(FloodRulesTest, LinesAreReadAsTheServerReadsThem) {
  struct Case {
    std::string line;
    bnet::LineKind kind;
    std::string text;
    std::string whisperName;
  } cases[] = {
      {"hello there", bnet::LineKind::kTalk, "hello there", ""},
      {"/me  waves  twice", bnet::LineKind::kEmote, "waves  twice", ""},
      {"/Me waves", bnet::LineKind::kEmote, "waves", ""},
      {"/memo x", bnet::LineKind::kCommand, "", ""},
      {"/w Bob  Your score", bnet::LineKind::kWhisper, "Your score", "Bob"},
      {"/msg\tAnn hi", bnet::LineKind::kWhisper, "hi", "Ann"},
      {"/m Ann", bnet::LineKind::kWhisper, "", "Ann"},
      {"/who Trivia", bnet::LineKind::kCommand, "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(bnet::KindOf(c.line), c.kind) << c.line;
    EXPECT_EQ(bnet::TextOf(c.line), c.text) << c.line;
    EXPECT_EQ(bnet::WhisperName(c.line), c.whisperName) << c.line;
  }
  EXPECT_EQ(bnet::FoldBlanks("  Q:  What\tis \r\n it?  "), "Q: What is it?");
}

// One client's lines in order: each at a whole second, with what the server
// does with it.
struct Sent {
  std::string line;
  int64_t second;
  bool passed;
  bool disconnect;
  std::vector<std::string> notices;
};

void Play(const std::vector<Sent>& lines, const char* what) {
  bnet::FloodMeter meter(kStock, kServer);
  for (size_t i = 0; i < lines.size(); ++i) {
    const Sent& sent = lines[i];
    const bnet::FloodMeter::Verdict verdict = meter.Charge(sent.line, sent.second);
    EXPECT_EQ(verdict.passed, sent.passed) << what << ", line " << i;
    EXPECT_EQ(verdict.disconnect, sent.disconnect) << what << ", line " << i;
    EXPECT_EQ(verdict.notices, sent.notices) << what << ", line " << i;
  }
}

TEST(FloodRulesTest, TheServerRefusesATotalThatReachesTheQuota) {
  const std::vector<std::string> quota = {bnet::kQuotaExceeded};
  const std::vector<std::string> command = {bnet::kQuotaExceeded, kCommandsNotice};
  // Four lines pass; the fifth brings the total to 5 and is refused.
  Play({{"1", 0, true, false, {}},
        {"2", 0, true, false, {}},
        {"3", 0, true, false, {}},
        {"4", 0, true, false, {}},
        {"5", 0, false, false, quota}},
       "at least the quota");
  // Refused lines are charged all the same, and a total of 10 disconnects.
  Play({{Talk(160), 0, true, false, {}},     // 4
        {Talk(1), 1, false, false, quota},   // 5
        {Talk(80), 2, false, false, quota},  // 7
        {Talk(40), 3, false, false, quota},  // 8
        {Talk(41), 4, false, true, quota}},  // 10
       "refused lines count");
  // The disconnect comes at a total of 10, not one before.
  Play({{Talk(160), 0, true, false, {}},      // 4
        {Talk(160), 0, false, false, quota},  // 8
        {Talk(1), 1, false, false, quota},    // 9
        {Talk(1), 1, false, true, quota}},    // 10
       "the disconnect");
  // A line over the longest is refused without a charge.
  Play({{Talk(160), 0, true, false, {}},
        {Talk(201), 0, false, false, {bnet::kLineTooLong}},
        {"/me " + Talk(197), 0, false, false, {bnet::kLineTooLong, kCommandsNotice}},
        {Talk(200 - 4), 5, false, false, quota}},  // 5 alone reaches the quota
       "the longest line");
  // Charges are forgotten once they are the window's whole seconds old.
  Play({{Talk(160), 10, true, false, {}},
        {Talk(1), 14, false, false, quota},  // 4 seconds: the 4 still counts
        {Talk(1), 15, true, false, {}}},     // 5 seconds: the 4 is forgotten
       "the window");
  // An emote refused at its second charge says nothing about commands; a
  // command refused at its first charge does.
  Play({{Talk(80), 0, true, false, {}},            // 2
        {Emote(37), 0, false, false, quota},       // 4, then 5
        {Emote(37), 0, false, false, command},     // 7
        {"/w Bob hi", 1, false, false, command}},  // 8
       "emotes and commands");
}

TEST(FloodRulesTest, ALineNeedsPartsWhenItsCostAloneReachesTheQuotaOrItIsTooLong) {
  bnet::FloodQuota generous;
  generous.lines = 14;
  struct Case {
    bnet::FloodQuota quota;
    std::string line;
    bool needsParts;
  } cases[] = {
      {kStock, Emote(76), false},  // 2 + 2
      {kStock, Emote(77), true},   // 3 + 2
      {kStock, Talk(160), false},  // 4
      {kStock, Talk(161), true},   // 5
      {kStock, "/w Bob " + Talk(153), false},
      {kStock, "/w Bob " + Talk(154), true},
      {generous, "/me Q: " + Talk(179), false},  // 5 + 5 of 14
      {generous, Emote(196), false},             // 200 characters
      {generous, Emote(197), true},              // 201
  };
  for (const Case& c : cases)
    EXPECT_EQ(bnet::NeedsParts(c.line, c.quota), c.needsParts) << c.line.size() << " characters";
}

// Parts of a line, each a line of the same kind that passes on its own.
TEST(FloodRulesTest, ALongLineIsCutAtBlanksIntoPartsThatEachPass) {
  const std::string question =
      "/me Q: Which  Renaissance painter, born in the small Tuscan town of Vinci, also designed "
      "flying machines and wrote his notes in mirror writing?  ";
  const std::string word = "/me " + std::string(100, 'w');
  struct Case {
    std::string line;
    std::vector<std::string> parts;
  } cases[] = {
      {"/me Q: short", {"/me Q: short"}},
      {question,
       {"/me Q: Which  Renaissance painter, born in the small Tuscan town of Vinci, also",
        "/me designed flying machines and wrote his notes in mirror writing?"}},
      {word, {"/me " + std::string(76, 'w'), "/me " + std::string(24, 'w')}},
      {"/w Bob " + std::string(150, 'a') + " " + std::string(20, 'b'),
       {"/w Bob " + std::string(150, 'a'), "/w Bob " + std::string(20, 'b')}},
      {Talk(100) + " " + Talk(100), {Talk(100), Talk(100)}},
      {"/join " + Talk(200), {"/join " + Talk(200)}},  // no text to cut: goes as it is
  };
  for (const Case& c : cases) {
    const std::vector<std::string> parts = headless::SplitIntoParts(c.line, kStock);
    EXPECT_EQ(parts, c.parts) << c.line;
    if (parts.size() < 2) continue;
    std::string joined;
    for (const std::string& part : parts) {
      EXPECT_FALSE(bnet::NeedsParts(part, kStock)) << part;
      EXPECT_EQ(bnet::KindOf(part), bnet::KindOf(c.line)) << part;
      joined += (joined.empty() ? "" : " ") + bnet::TextOf(part);
    }
    if (c.line != word) {
      EXPECT_EQ(bnet::FoldBlanks(joined), bnet::FoldBlanks(bnet::TextOf(c.line)));
    }
  }
}

TEST(FloodRulesTest, QueueStaysBelowTheQuotaAndHoldsTheRestForTheWindow) {
  OutgoingQueue queue(kStock, kMarginMs);
  for (int line = 1; line <= 5; ++line) queue.Push("line " + std::to_string(line));
  std::string sent;
  for (int line = 1; line <= 4; ++line) {
    ASSERT_TRUE(queue.Pop(line * 10, &sent));
    EXPECT_EQ(sent, "line " + std::to_string(line));
  }
  // A fifth line would bring the total to the quota, which the server refuses.
  EXPECT_FALSE(queue.Pop(100, &sent));
  EXPECT_EQ(queue.NextDueMs(100), 10 + 5000 + kMarginMs);  // when the first line stops counting
  EXPECT_FALSE(queue.Pop(10 + 5000 + kMarginMs - 1, &sent));
  EXPECT_TRUE(queue.Pop(10 + 5000 + kMarginMs, &sent));
  EXPECT_EQ(sent, "line 5");
  EXPECT_EQ(queue.NextDueMs(0), std::nullopt);
}

TEST(FloodRulesTest, QueueKeepsTheOrderWhenACostlyLineWaits) {
  OutgoingQueue queue(kStock, kMarginMs);
  for (const std::string& line : {Talk(10), Talk(10), Emote(60), Talk(10)}) queue.Push(line);
  std::string sent;
  for (int line = 0; line < 2; ++line) ASSERT_TRUE(queue.Pop(0, &sent));
  // The emote costs 4 with 2 spent: the cheap line behind it waits too.
  EXPECT_FALSE(queue.Pop(0, &sent));
  EXPECT_EQ(queue.NextDueMs(0), 5000 + kMarginMs);
  ASSERT_TRUE(queue.Pop(5000 + kMarginMs, &sent));
  EXPECT_EQ(sent, Emote(60));
  EXPECT_FALSE(queue.Pop(5000 + kMarginMs, &sent));  // 4 spent: 1 more would reach 5
}

// A command that cannot be cut is not held back for good: it goes when
// nothing else counts, and the server says what it thinks of it.
TEST(FloodRulesTest, QueueSendsALineThatCanNeverPassOnceNothingCounts) {
  OutgoingQueue queue(kStock, kMarginMs);
  std::string sent;
  queue.Push(Talk(10));
  queue.Push("/join " + Talk(200));
  ASSERT_TRUE(queue.Pop(0, &sent));
  EXPECT_EQ(queue.NextDueMs(0), 5000 + kMarginMs);
  EXPECT_TRUE(queue.Pop(5000 + kMarginMs, &sent));
}

TEST(FloodRulesTest, QueueRoomAndResetForgetWaitingLinesAndSpentQuota) {
  OutgoingQueue queue(kStock, kMarginMs);
  EXPECT_TRUE(queue.HasRoom(OutgoingQueue::kMaxWaiting));
  EXPECT_FALSE(queue.HasRoom(OutgoingQueue::kMaxWaiting + 1));
  std::string sent;
  queue.Push(Talk(160));
  ASSERT_TRUE(queue.Pop(0, &sent));
  queue.Push("waiting");
  EXPECT_FALSE(queue.HasRoom(OutgoingQueue::kMaxWaiting));
  queue.Reset();
  EXPECT_EQ(queue.waiting(), 0u);
  queue.Push(Talk(160));
  EXPECT_TRUE(queue.Pop(1, &sent));  // a new connection starts with the whole quota
}

// Whatever the host says and whenever, cut into parts as the host cuts it,
// however the lines are delayed on the way (in order, by up to the margin)
// and wherever the server's seconds begin, the server refuses none.
TEST(FloodRulesTest, QueuedLinesAreNeverRefusedAtTheServer) {
  bnet::FloodQuota fourteen, small;
  fourteen.lines = 14;
  small.lines = 3;
  small.windowSeconds = 2;
  small.wrapLength = 20;
  for (const bnet::FloodQuota& quota : {kStock, fourteen, small}) {
    std::mt19937 chance(12345);
    OutgoingQueue queue(quota, kMarginMs);
    bnet::FloodMeter server(quota, kServer);
    const int64_t secondPhaseMs = chance() % 1000;
    int64_t nowMs = 0, lastArrivalMs = 0;
    int pushed = 0, arrived = 0;
    for (int step = 0; step < 20000; ++step) {
      nowMs += int64_t(chance() % 700);
      const bool burst = step / 1000 % 2 == 0;  // phases of bursts and of quiet
      if (chance() % (burst ? 1 : 10) == 0 && queue.HasRoom(10)) {
        const size_t length = 1 + chance() % 230;
        std::string line(length, 't');
        for (size_t blank = chance() % 30; blank < length; blank += 1 + chance() % 30)
          line[blank] = ' ';
        if (chance() % 3 == 0) line = "/me " + line;
        if (chance() % 7 == 0) line = "/w Bob " + line;
        for (const std::string& part : headless::SplitIntoParts(line, quota)) {
          queue.Push(part);
          ++pushed;
        }
      }
      std::string line;
      while (queue.Pop(nowMs, &line)) {
        lastArrivalMs = std::max(lastArrivalMs, nowMs + int64_t(chance() % (kMarginMs + 1)));
        const bnet::FloodMeter::Verdict verdict =
            server.Charge(line, (lastArrivalMs + secondPhaseMs) / 1000);
        ASSERT_TRUE(verdict.passed)
            << "line " << arrived << " with a quota of " << quota.lines << ": " << line;
        ++arrived;
      }
    }
    EXPECT_GT(arrived, pushed / 2);  // the queue did not just hold everything back
  }
}

}  // namespace
