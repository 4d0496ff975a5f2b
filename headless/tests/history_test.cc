// quizlark-host keeps the score history and the leader board as the game
// goes, on the test server with the built plug-in; and reads the plug-in's
// own lines back as the events of a question.
#include <gmock/gmock.h>
#include <signal.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "bnet/chat_packets.h"
#include "game_lines.h"
#include "live_test.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// Each row pairs a line as the plug-in types it with the parts ReadGameLine must find. Rows
// without a player or points expect "" and 0. In the row for Bob the answer itself ends in
// "(Points: 5)", so the points must come from the last such bracket: the text keeps the 5 and the
// points are 3. The last row has an announcement's wording but no number after "Points:", and must
// come back as kOther with empty parts, not half read.
TEST(GameLinesTest, ReadsEachOfThePluginsLinesAndNothingElse) {
  struct Case {
    const char* line;
    headless::GameLine kind;
    const char* text;
    const char* player;
    // What this one answer earned, not the total: "(Points: 3 Score: 9)" gives 3.
    int64_t points;
  } const cases[] = {
      {"/me Q: What is 2+2?", headless::GameLine::kAsked, "What is 2+2?", "", 0},
      {"/me Hint: P-r-s", headless::GameLine::kHint, "P-r-s", "", 0},
      {"/me Time's up! The answer was: Paris", headless::GameLine::kTimeout, "Paris", "", 0},
      {"/me Question skipped! The answer was: Paris", headless::GameLine::kSkipped, "Paris", "", 0},
      {"/me Welcome aboard, Alice! The answer was: Paris (Points: 2 Score: 2 Rank: #1)",
       headless::GameLine::kAnswered, "Paris", "Alice", 2},
      // An answer that holds the words around it.
      {"/me That's it, Bob! The answer was: Yes, Sir! (Points: 5) (Points: 3 Score: 9)",
       headless::GameLine::kAnswered, "Yes, Sir! (Points: 5)", "Bob", 3},
      {"Q: said by a player", headless::GameLine::kOther, "", "", 0},
      {"/me Top players: Alice (5)", headless::GameLine::kOther, "", "", 0},
      {"/me Nice, Bob! The answer was: x (Points: none", headless::GameLine::kOther, "", "", 0},
  };
  for (const Case& c : cases) {
    const headless::GameLineParts parts = headless::ReadGameLine(c.line);
    EXPECT_EQ(parts.kind, c.kind) << c.line;
    EXPECT_EQ(parts.text, c.text) << c.line;
    EXPECT_EQ(parts.player, c.player) << c.line;
    EXPECT_EQ(parts.points, c.points) << c.line;
  }
}

class HistoryTest : public LiveTest {
 protected:
  // A file that does not exist yet reads as an empty string, so the waits below can poll for a
  // file before the host has made it. The path is used as given; callers put dir_ in front.
  std::string ReadFile(const std::string& path) const {
    std::stringstream content;
    content << std::ifstream(path).rdbuf();
    return content.str();
  }

  // Alice answers the first question after its first hint.
  void PlayOneAnswer(const std::vector<std::string>& options) {
    // A failed ASSERT returns from this helper only, not from the test that called it.
    ASSERT_TRUE(StartServer());
    ChatClient* alice = Join("Alice");
    ASSERT_NE(alice, nullptr);
    // The server is new for each test and nobody has made the bot's account on it, so the host has
    // to create it.
    std::vector<std::string> all = {"--create"};
    all.insert(all.end(), options.begin(), options.end());
    StartHost(all, {std::string("QUIZLARK_PASSWORD=") + kBotPassword});
    ASSERT_TRUE(
        WaitFor("the bot to join", [&] { return ServerLogged(std::string("join ") + kBot) == 1; }));
    Type("/trivia on");
    // The bot's emotes are counted in order: the question is the first, the hint the second, and
    // the announcement of Alice's answer the third. Waiting for two before she answers fixes the
    // number of hints at one, and the points depend on it.
    ASSERT_TRUE(
        WaitFor("a hint", [&] { return alice->TextsFrom(bnet::kEmote, kBot).size() >= 2; }));
    alice->Say("paris");
    ASSERT_TRUE(WaitFor("the answer announced",
                        [&] { return alice->TextsFrom(bnet::kEmote, kBot).size() >= 3; }));
  }
};

TEST_F(HistoryTest, AfterACorrectAnswerTheHistoryHoldsItsEventsAndTheBoardIsCurrent) {
  // Made before the host starts, so that both board files have their directory from the beginning.
  mkdir((dir_ + "/board").c_str(), 0755);
  PlayOneAnswer({"--board-html", dir_ + "/board/index.html", "--board-json",
                 dir_ + "/board/board.json", "--board-every", "1"});
  // No --history is given here, so this is the host's own choice of name, in the directory it got
  // with --dir.
  const std::string history = dir_ + "/quizlark-history.jsonl";
  // The gain comes after the answer's event, so once it is there the earlier events are too. The
  // checks then work on one copy of the file, which cannot change between them.
  ASSERT_TRUE(WaitFor("the gain in the history",
                      [&] { return ReadFile(history).find("\"gain\"") != std::string::npos; }));
  const std::string events = ReadFile(history);
  EXPECT_THAT(events, HasSubstr(std::string("\"kind\":\"asked\",\"question\":\"") + kQuestion +
                                "\",\"answer\":\"Paris\""));
  // The comma after the 1 is part of the match, so a hint numbered 10 would not pass for the
  // first.
  EXPECT_THAT(events, HasSubstr("\"kind\":\"hint\",\"number\":1,"));
  EXPECT_THAT(events, HasSubstr("\"kind\":\"answered\",\"player\":\"Alice\""));
  // One hint was shown before the answer, which leaves 2 points. The gain below must carry the
  // same 2, and a score of 2, since Alice starts with nothing.
  EXPECT_THAT(events, HasSubstr("\"hints\":1,\"points\":2"));
  EXPECT_THAT(events, HasSubstr("\"kind\":\"gain\",\"player\":\"Alice\",\"points\":2,\"score\":2"));
  EXPECT_LT(events.find("\"answered\""), events.find("\"gain\""));
  // index.html is read below without a wait of its own, so the test relies on its being written by
  // the time board.json has its periods.
  ASSERT_TRUE(WaitFor("the board", [&] {
    return ReadFile(dir_ + "/board/board.json").find("\"periods\"") != std::string::npos;
  }));
  EXPECT_THAT(ReadFile(dir_ + "/board/board.json"), HasSubstr("Alice"));
  EXPECT_THAT(ReadFile(dir_ + "/board/index.html"), HasSubstr("Alice"));
  host_->Signal(SIGTERM);
  EXPECT_EQ(host_->WaitExit(10000), 0);
}

// Alice's vote skips the first question, Mod's command the second: the
// vote skip just before keeps Mod's voice from being a vote of its own.
// The question file, as Notepad saves it, holds the question on line 3;
// edited in between, it holds it no more (the plug-in asks what it loaded).
TEST_F(HistoryTest, SkipsNameTheModeratorAndAskedQuestionsTheirLine) {
  std::ofstream(dir_ + "/triviaquestions.txt", std::ios::binary) << "\xEF\xBB\xBF# Capitals\r\n\r\n"
                                                                 << kQuestion << "*Paris\r\n";
  std::ofstream(dir_ + "/triviausers.txt", std::ios::binary) << "Mod 2 0 0\r\nAlice 1 0 0\r\n";
  ASSERT_TRUE(StartServer());
  ChatClient* alice = Join("Alice");
  // Joins in lower case while the users file has "Mod", so that the check at the end can tell
  // which spelling the history takes.
  ChatClient* mod = Join("mod");
  ASSERT_NE(alice, nullptr);
  ASSERT_NE(mod, nullptr);
  StartHost({"--create"}, {std::string("QUIZLARK_PASSWORD=") + kBotPassword});
  ASSERT_TRUE(
      WaitFor("the bot to join", [&] { return ServerLogged(std::string("join ") + kBot) == 1; }));
  Type("/trivia on");
  // Counts the bot's emotes so far: first question, vote's skip, second question, moderator's
  // skip. Each wait below is for the next of these four.
  auto emotes = [&] { return alice->TextsFrom(bnet::kEmote, kBot).size(); };
  ASSERT_TRUE(WaitFor("the first question", [&] { return emotes() >= 1; }));
  alice->Say(".skip");
  ASSERT_TRUE(WaitFor("the vote's skip", [&] { return emotes() >= 2; }));
  std::ofstream(dir_ + "/triviaquestions.txt", std::ios::binary)
      << "# Capitals\r\n\r\nWhat is the capital city of France?*Paris\r\n";
  ASSERT_TRUE(WaitFor("the second question", [&] { return emotes() >= 3; }));
  mod->Say(".skip");
  ASSERT_TRUE(WaitFor("the moderator's skip", [&] { return emotes() >= 4; }));
  EXPECT_THAT(alice->TextsFrom(bnet::kEmote, kBot)[3], HasSubstr("Question skipped!"));

  const std::string history = dir_ + "/quizlark-history.jsonl";
  ASSERT_TRUE(WaitFor("the second skip in the history",
                      [&] { return ReadFile(history).find("moderator") != std::string::npos; }));
  const std::string events = ReadFile(history);
  // Both asked events begin alike and differ only in their line. The closing brace and line end in
  // the searches below make sure that the number is complete and the last field.
  const std::string asked =
      std::string("\"kind\":\"asked\",\"question\":\"") + kQuestion + "\",\"answer\":\"Paris\",";
  const size_t first = events.find(asked + "\"line\":3}\n");
  ASSERT_NE(first, std::string::npos) << events;
  EXPECT_NE(events.find(asked + "\"line\":0}\n", first), std::string::npos) << events;
  // The brace right after "vote" shows that a skip by vote names no player.
  const size_t vote = events.find("\"kind\":\"skipped\",\"by\":\"vote\"}\n");
  // Named as the users file spells the account.
  const size_t moderator =
      events.find("\"kind\":\"skipped\",\"by\":\"moderator\",\"player\":\"Mod\"}\n");
  ASSERT_NE(vote, std::string::npos) << events;
  ASSERT_NE(moderator, std::string::npos) << events;
  EXPECT_LT(vote, moderator);
  host_->Signal(SIGTERM);
  EXPECT_EQ(host_->WaitExit(10000), 0);
}

// The directory "missing" is never made, so the history file cannot be opened.
TEST_F(HistoryTest, AnUnwritableHistoryIsToldOnceAndTheGameGoesOn) {
  PlayOneAnswer({"--history", dir_ + "/missing/quizlark-history.jsonl"});
  // SetUp writes no users file, so Alice's name in it can only come from this game: her score was
  // saved although the history could not be.
  ASSERT_TRUE(WaitFor("the save", [&] {
    return ReadFile(dir_ + "/triviausers.txt").find("Alice") != std::string::npos;
  }));
  ASSERT_TRUE(WaitFor("the warning", [&] { return HostPrinted("the history is not kept: "); }));
  const std::string output = host_->output();
  const size_t first = output.find("the history is not kept: ");
  // By now the game has had a question, a hint and an answer, so a warning for each event would
  // show up here as a second one. The wait above has seen the text, so first is a real position.
  EXPECT_EQ(output.find("the history is not kept: ", first + 1), std::string::npos);
  host_->Signal(SIGTERM);
  EXPECT_EQ(host_->WaitExit(10000), 0);
}

}  // namespace
