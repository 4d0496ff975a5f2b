// The data files as Windows editors save them: Notepad begins a file saved
// as UTF-8 with a byte-order mark and ends its lines with CR LF. The mark at
// the start of the users, configuration or questions file is no part of the
// first name, key or question; anywhere else it is text, kept as it is.
#include "1_platform/platform_control.h"
#include "common/plugin_fixture.h"

namespace {

const std::string kMark = "\xEF\xBB\xBF";
const std::string kQuestionLine = "What is the capital of France?*Paris\r\n";
const std::string kAsk = "/me Q: What is the capital of France?";

class EditorFilesTest : public PluginTest {
 protected:
  // Loads the plug-in in the channel as the account Lobby.
  static void LoadInChannel() {
    Load();
    hostkit::EnterChannel("Lobby");
    hostkit::SetEcho("Lobby");
  }
};

TEST_F(EditorFilesTest, AMarkedUsersFileKeepsItsFirstPlayerWhole) {
  struct Case {
    const char* what;
    std::string users;
    std::string announcement;
    std::string savedAfterAnn;  // the users file after Ann's line
  } cases[] = {
      {"a mark before the first player", kMark + "Ann 1 40\r\n",
       "/me EXCELLENT, Ann! The answer was: Paris (Points: 3 Score: 43 Rank: #1)", ""},
      {"a mark in a later line stays in that player's name",
       kMark + "Ann 1 40\r\n" + kMark + "Bob 1 50 0\r\n",
       "/me EXCELLENT, Ann! The answer was: Paris (Points: 3 Score: 43 Rank: #2)",
       kMark + "Bob 1 50 0\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFile("quizlark.cfg", "name=Lobby\r\n");
    WriteFile("triviaquestions.txt", kQuestionLine);
    WriteFile("triviausers.txt", c.users);
    fakelibc::ResetRand();
    LoadInChannel();
    hostkit::Command("trivia on");
    hostkit::Advance(5000);
    hostkit::ClearRecording();
    const uint64_t now = WallNow();
    fakelibc::ScriptRand({0});  // the first praise word
    hostkit::Talk("Ann", "paris");
    EXPECT_EQ(ChatTexts(), std::vector<std::string>{c.announcement});
    // One record for Ann, with her 40 points and the 3 won.
    EXPECT_EQ(ReadFile("triviausers.txt"),
              c.savedAfterAnn + "Ann 1 43 " + std::to_string(now) + "\r\n");
    hostkit::Unload();
  }
}

TEST_F(EditorFilesTest, AMarkBeforeTheNameKeySetsTheName) {
  struct Case {
    const char* what;
    std::string config;
    bool phraseStarts;  // a game starts on "trivia" only for the configured account
  } cases[] = {
      {"a mark before name=", kMark + "name=Lobby\r\n", true},
      {"no mark", "name=Lobby\r\n", true},
      {"a mark at the start of a later line is text", "\r\n" + kMark + "name=Lobby\r\n", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFile("quizlark.cfg", c.config);
    WriteFile("triviaquestions.txt", kQuestionLine);
    LoadInChannel();
    hostkit::Talk("Ann", "trivia");
    EXPECT_EQ(Sent("/me Did somebody say trivia? Game starting..."), c.phraseStarts);
    hostkit::Unload();
  }
}

TEST_F(EditorFilesTest, AMarkedQuestionFileAsksItsFirstQuestionWithoutTheMark) {
  WriteFile("quizlark.cfg", "name=Lobby\r\n");
  WriteFile("triviaquestions.txt", kMark + kQuestionLine);
  LoadInChannel();
  hostkit::Command("trivia on");
  hostkit::Advance(5000);
  EXPECT_EQ(ChatTexts(), std::vector<std::string>{kAsk});
  hostkit::ClearRecording();
  hostkit::Talk("Ann", "paris");
  EXPECT_EQ(ChatTexts(), std::vector<std::string>{"/me Welcome aboard, Ann! The answer was: Paris "
                                                  "(Points: 3 Score: 3 Rank: #1)"});
}

}  // namespace
