// The leader board in the channel and in the account's profile.
#include "common/plugin_fixture.h"

namespace {

using ::testing::ElementsAre;

constexpr int64_t kFirstTimesUpMs = 5000 + 48000;  // of a game started with "/trivia on"
constexpr int64_t kCycleMs = 66000;

class LeadersTest : public ChannelTest {
 protected:
  // Hints of an answer without letters draw nothing, so the only draws of a
  // timed-out question are the leader line's.
  void Players(const std::string& users) {
    hostkit::Unload();
    WriteFile("triviausers.txt", users);
    WriteFile("triviaquestions.txt", "Which sign ends a question?*?\r\n");
    Load();
    hostkit::EnterChannel(kAccount);
    hostkit::Command("trivia on");
  }

  // Lines of the first time-out more than two hours after start-up, with
  // `draw` as the leader line's draw.
  static std::vector<std::string> LinesOfTheTimeOutAfterTwoHours(int draw) {
    const int64_t cycles = (7200000 - kFirstTimesUpMs) / kCycleMs + 1;
    hostkit::Advance(kFirstTimesUpMs + (cycles - 1) * kCycleMs);
    hostkit::ClearRecording();
    fakelibc::ScriptRand({draw});
    hostkit::Advance(kCycleMs);
    std::vector<std::string> lines = ChatTexts();
    lines.erase(lines.begin(), lines.begin() + 4);  // the question and its hints
    return lines;
  }
};

TEST_F(LeadersTest, RankOneLineByTies) {
  struct Case {
    std::string users, line;
  } cases[] = {
      {"Ann 1 40 0\r\nBob 1 35 0\r\n", "/me Ann is currently ranked #1 with a score of 40!"},
      {"Bob 1 40 0\r\nAnn 1 40 0\r\n",
       "/me Ann and Bob are currently ranked #1 with a score of 40!"},
      {"Cid 1 40 0\r\nBob 1 40 0\r\nAnn 1 40 0\r\n",
       "/me Ann and Bob (and 1 other) are currently ranked #1 with a score of 40!"},
  };
  for (const Case& c : cases) {
    Players(c.users);
    EXPECT_THAT(LinesOfTheTimeOutAfterTwoHours(1),
                ElementsAre("/me Time's up! The answer was: ?", c.line));
  }
}

TEST_F(LeadersTest, TopPlayersLineByRanks) {
  struct Case {
    std::string users, line;
  } cases[] = {
      {"Cid 1 20 0\r\nBob 1 35 0\r\nAnn 1 40 0\r\nDee 1 5 0\r\n",
       "/me Top players: #1: Ann (40) #2: Bob (35) #3: Cid (20)"},
      {"Ann 1 40 0\r\n", "/me Top players: #1: Ann (40)"},
      {"Cid 1 30 0\r\nBob 1 50 0\r\nAnn 1 50 0\r\n",
       "/me Top players: #1: Ann (50) #1: Bob (50) #3: Cid (30)"},
  };
  for (const Case& c : cases) {
    Players(c.users);
    EXPECT_THAT(LinesOfTheTimeOutAfterTwoHours(0),
                ElementsAre("/me Time's up! The answer was: ?", c.line));
  }
}

TEST_F(LeadersTest, ATopPlayersLineNeverExceedsAChatLine) {
  std::string users;
  for (char c = 'a'; c <= 'j'; ++c) users += std::string(40, c) + " 1 7 0\r\n";
  Players(users);
  const auto lines = LinesOfTheTimeOutAfterTwoHours(0);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_LE(lines[1].size(), 255u);
  EXPECT_EQ(lines[1].substr(lines[1].size() - 4), " (7)");  // whole entries only
}

// A full line: an entry that fits exactly is kept, and the first entry that
// does not fit ends the list, though a shorter one after it would fit.
TEST_F(LeadersTest, AFullTopPlayersLineEndsAtTheFirstEntryThatDoesNotFit) {
  const std::string first(63, 'a'), second(63, 'b'), third(63, 'c');
  const std::string three =
      "/me Top players: #1: " + first + " (50) #2: " + second + " (45) #3: " + third + " (40)";
  const std::string ranked = first + " 1 50 0\r\n" + second + " 1 45 0\r\n" + third + " 1 40 0\r\n";
  struct Case {
    std::string tied;  // at rank 3 too: earlier in the file, so met after the third
    std::string line;
  } cases[] = {
      // 255 characters, the most a chat line holds
      {std::string(10, 'd') + " 1 40 0\r\n", three + " #3: " + std::string(10, 'd') + " (40)"},
      {std::string(11, 'd') + " 1 40 0\r\n", three},
      {"Ed 1 40 0\r\n" + std::string(63, 'd') + " 1 40 0\r\n", three},
  };
  for (const Case& c : cases) {
    Players(c.tied + ranked);
    EXPECT_THAT(LinesOfTheTimeOutAfterTwoHours(0),
                ElementsAre("/me Time's up! The answer was: ?", c.line))
        << c.tied;
  }
}

TEST_F(LeadersTest, AnnouncementsComeAtMostEveryTwoHours) {
  Players("Ann 1 40 0\r\n");
  hostkit::Advance(7200000 - 1000);
  EXPECT_FALSE(Sent("/me Ann is currently ranked #1 with a score of 40!"));
  EXPECT_FALSE(Sent("/me Top players: #1: Ann (40)"));
  hostkit::ClearRecording();
  hostkit::Advance(kCycleMs);
  int announced = 0;
  for (const std::string& line : ChatTexts())
    announced += line == "/me Ann is currently ranked #1 with a score of 40!" ||
                 line == "/me Top players: #1: Ann (40)";
  EXPECT_EQ(announced, 1);
  hostkit::ClearRecording();
  hostkit::Advance(7200000 - kCycleMs);
  EXPECT_EQ(ChatTexts().size(), (7200000 - kCycleMs) / kCycleMs * 5);  // questions only
}

TEST_F(LeadersTest, AnEmptyBoardIsNotAnnounced) {
  Players("");
  hostkit::Advance(7200000 + kCycleMs);
  for (const std::string& line : ChatTexts()) {
    EXPECT_EQ(line.find("ranked #1"), std::string::npos);
    EXPECT_EQ(line.find("Top players"), std::string::npos);
  }
}

class ProfileTest : public ChannelTest {
 protected:
  void Answer(const std::string& player) {
    hostkit::Advance(2000);
    fakelibc::ScriptRand({0, 0});
    hostkit::Talk(player, "paris");
    hostkit::Advance(18000);  // the next question
  }
};

TEST_F(ProfileTest, ThePacketLayoutByteForByte) {
  hostkit::Unload();
  WriteFile("triviausers.txt", "Ann 1 37 0\r\n");
  Load();
  hostkit::EnterChannel(kAccount);
  hostkit::Command("trivia on");
  hostkit::Advance(5000);
  hostkit::ClearRecording();
  Answer("Ann");  // alone: 3 points, 40 in all
  const auto& packets = hostkit::Recorded().packets;
  ASSERT_EQ(packets.size(), 1u);
  EXPECT_EQ(packets[0].id, 0x27u);
  const std::string expected = std::string("\x01\0\0\0\x02\0\0\0Lobby\0", 14) +
                               "profile\\location" + '\0' + "profile\\description" + '\0' +
                               "Quizlark by Torvane" + '\0' + "#1: Ann (40)\r\n" + '\0';
  EXPECT_EQ(packets[0].body, expected);
  EXPECT_EQ(packets[0].body.size(), 8u + 6 + 17 + 20 + 20 + 15);
}

TEST_F(ProfileTest, WritesNeedMoreThanThirtySecondsSinceTheLast) {
  hostkit::Command("trivia on");
  hostkit::Advance(5000);
  hostkit::ClearRecording();
  for (int answer = 0; answer < 5; ++answer) Answer("Ann");  // 20 s apart
  EXPECT_EQ(hostkit::Recorded().packets.size(), 3u);         // the 1st, 3rd and 5th
}

TEST_F(ProfileTest, NothingIsWrittenBeforeTheOwnAccountIsKnown) {
  hostkit::Unload();
  Load();
  hostkit::Command("trivia on");
  hostkit::Advance(5000);
  Answer("Ann");
  EXPECT_TRUE(hostkit::Recorded().packets.empty());
  hostkit::EnterChannel(kAccount);
  hostkit::Advance(5000);
  EXPECT_TRUE(hostkit::Recorded().packets.empty());  // only after an answer
}

// The profile's text holds 511 characters: an entry that fits exactly is
// kept, and the first that does not ends the list, though the answerer's
// short one would still fit after it.
TEST_F(ProfileTest, AFullTopTenTextEndsAtTheFirstEntryThatDoesNotFit) {
  std::string users, sixLines;
  for (int rank = 1; rank <= 6; ++rank) {
    const std::string name(63, char('a' + rank - 1)), score = std::to_string(51 - rank);
    users += name + " 1 " + score + " 0\r\n";
    sixLines += "#" + std::to_string(rank) + ": " + name + " (" + score + ")\r\n";
  }
  for (const size_t seventh : {56, 57}) {
    hostkit::Unload();
    WriteFile("triviausers.txt", users + std::string(seventh, 'g') + " 1 44 0\r\n");
    Load();
    hostkit::EnterChannel(kAccount);
    hostkit::Command("trivia on");
    hostkit::Advance(5000);
    hostkit::ClearRecording();
    Answer("Zed");  // alone: 3 points, rank 8
    bnet::ProfileWrite profile;
    ASSERT_EQ(hostkit::Recorded().packets.size(), 1u);
    ASSERT_TRUE(bnet::DecodeProfileWrite(hostkit::Recorded().packets[0].body, &profile));
    const std::string fits = sixLines + "#7: " + std::string(56, 'g') + " (44)\r\n";  // 511
    EXPECT_EQ(profile.description, seventh == 56 ? fits : sixLines) << seventh;
  }
}

TEST_F(ProfileTest, TheTopTenTextListsRanksOneToTenAndStaysWithinItsBound) {
  hostkit::Unload();
  std::string users;
  for (int player = 0; player < 20; ++player)
    users += std::string(50, char('a' + player)) + " 1 " + std::to_string(100 - player) + " 0\r\n";
  WriteFile("triviausers.txt", users);
  Load();
  hostkit::EnterChannel(kAccount);
  hostkit::Command("trivia on");
  hostkit::Advance(5000);
  Answer("Zed");
  bnet::ProfileWrite profile;
  ASSERT_EQ(hostkit::Recorded().packets.size(), 1u);
  ASSERT_TRUE(bnet::DecodeProfileWrite(hostkit::Recorded().packets[0].body, &profile));
  EXPECT_LE(profile.description.size(), 511u);
  EXPECT_EQ(profile.description.substr(0, 4), "#1: ");
  EXPECT_EQ(profile.description.substr(profile.description.size() - 2), "\r\n");  // whole lines
}

}  // namespace
