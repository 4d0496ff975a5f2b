// What each event that clears state clears, and what it keeps: the time-out,
// a correct answer, a skip, a start and a reload of the plug-in, seen through
// the streaks, the skip votes, the scores and the idle count.
#include <functional>

#include "1_platform/platform_control.h"
#include "common/plugin_fixture.h"

namespace {

using ::testing::ElementsAre;

constexpr const char* kSkipped = "/me Question skipped! The answer was: Paris";

class StateResetTest : public ChannelTest {
 protected:
  // What the plug-in says to `line` from `player`.
  static std::vector<std::string> Reply(const std::string& player, const std::string& line) {
    hostkit::ClearRecording();
    fakelibc::ScriptRand({0});  // the first praise word
    hostkit::Talk(player, line);
    return ChatTexts();
  }
};

TEST_F(StateResetTest, WhatEachEventClearsAndKeeps) {
  // Five players active since load (a skip needs three votes) and a moderator.
  const std::string active = " 1 10 " + std::to_string(kVirtualClockStart) + "\r\n";
  const std::string users = "Ann" + active + "Bob" + active + "Cid" + active + "Dee" + active +
                            "Eve" + active + "Mod 2 0 0\r\n";
  struct Case {
    const char* event;
    std::function<void()> happen;  // while a question is open; ends with the next one open
    int votesKept;                 // Ann's vote, and any the event itself cast
    std::string annsNextAnswer;    // tells her streak and her score
  } cases[] = {
      {"time-out: streaks and votes cleared, scores kept", [] { hostkit::Advance(48000 + 18000); },
       0, "/me EXCELLENT, Ann! The answer was: Paris (Points: 4 Score: 30 Rank: #1)"},
      {"Ann's own correct answer: votes cleared, her streak goes on",
       [] {
         Reply("Ann", "paris");
         hostkit::Advance(18000);
       },
       0, "/me EXCELLENT, Ann! The answer was: Paris (Points: 5 Score: 36 Streak: 6 Rank: #1)"},
      {"another player's correct answer: votes and Ann's streak cleared",
       [] {
         Reply("Dee", "paris");
         hostkit::Advance(18000);
       },
       0, "/me EXCELLENT, Ann! The answer was: Paris (Points: 4 Score: 30 Rank: #1)"},
      {"a moderator's skip (its vote counts too): votes and streaks kept",
       [] {
         EXPECT_THAT(Reply("Mod", ".skip"), ElementsAre(kSkipped));
         hostkit::Advance(12000);
       },
       2, "/me EXCELLENT, Ann! The answer was: Paris (Points: 5 Score: 31 Streak: 5 Rank: #1)"},
      {"a start on entering chat: votes and streaks kept",
       [] {
         hostkit::EnterChat(kAccount);
         hostkit::Advance(12000);
       },
       1, "/me EXCELLENT, Ann! The answer was: Paris (Points: 5 Score: 31 Streak: 5 Rank: #1)"},
      {"a reload: what lives in memory cleared, the users file kept",
       [] {
         hostkit::Unload();
         Load();
         hostkit::EnterChannel(kAccount);
         hostkit::Command("trivia on");
         hostkit::Advance(5000);
       },
       0, "/me EXCELLENT, Ann! The answer was: Paris (Points: 4 Score: 30 Rank: #1)"},
  };
  for (const Case& c : cases) {
    ReloadWith(users);
    hostkit::Command("trivia on");
    hostkit::Advance(5000);
    for (int answer = 0; answer < 4; ++answer) {  // Ann's streak of 4: 26 points
      Reply("Ann", "paris");
      hostkit::Advance(18000);
    }
    EXPECT_TRUE(Reply("Ann", ".skip").empty()) << c.event;  // one vote of five
    c.happen();
    int freshVotes = 0;
    for (const char* voter : {"Bob", "Cid", "Eve"}) {
      ++freshVotes;
      if (Reply(voter, ".skip") == std::vector<std::string>{kSkipped}) break;
    }
    EXPECT_EQ(3 - freshVotes, c.votesKept) << c.event;
    hostkit::Advance(12000);
    EXPECT_THAT(Reply("Ann", "paris"), ElementsAre(c.annsNextAnswer)) << c.event;
  }
}

// A phrase-triggered game where every question gets three chat lines: the
// idle count alone stops it. The first question times out (count 2), then
// an event comes during the second; the game asks this many more questions.
TEST_F(StateResetTest, WhatEachEventDoesToTheIdleCount) {
  struct Case {
    const char* event;
    std::string player, line;
    int questionsAfter;
  } cases[] = {
      {"a correct answer with a letter more keeps the count", "Ann", "parisx", 1},
      {"a correct answer of the answer's length sets it to 0", "Ann", "paris", 3},
      {"a wrong guess of the answer's length sets it to 0", "Ann", "lyons", 2},
      {"a skip restarts it at 1", "Mod", ".skip", 2},
  };
  for (const Case& c : cases) {
    ReloadWith("Ann 1 10 0\r\nMod 2 0 0\r\n");
    hostkit::SetChatObserver([](const std::string& line) {
      if (line.compare(0, 6, "/me Q:") != 0) return;
      for (int talk = 0; talk < 3; ++talk)
        hostkit::QueuePacket(bnet::kChatEvent, bnet::ChatEvent(bnet::kTalk, "Bob", "hmm"));
    });
    hostkit::Talk("Ann", "trivia");
    hostkit::Advance(12000 + 48000 + 18000 + 1000);  // the second question is open
    hostkit::Talk(c.player, c.line);
    hostkit::ClearRecording();
    hostkit::Advance(600000);
    int asked = 0;
    for (const std::string& text : ChatTexts()) asked += text.compare(0, 6, "/me Q:") == 0;
    EXPECT_EQ(asked, c.questionsAfter) << c.event;
    EXPECT_EQ(PlatformArmedTimers(), 0) << c.event;
  }
}

}  // namespace
