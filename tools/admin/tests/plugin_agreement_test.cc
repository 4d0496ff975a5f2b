// The tool and the plug-in agree: the count check-questions promises is the
// count the plug-in prints on load, an imported file plays in the embedded
// host, a level set by the tool makes a moderator the plug-in obeys, and the
// leader board's top ten is the plug-in's profile text.
#include <map>

#include "admin_fixture.h"
#include "common/plugin_fixture.h"
#include "exit_status.h"
#include "sample_files.h"

namespace {

using admintest::RunAdmin;
using admintest::ToolRun;
using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::Not;

constexpr char kDebianQuizIndex[] = "/usr/share/games/bsdgames/quiz/index";

bool IsValidUtf8(const std::string& text) {
  for (size_t at = 0; at < text.size();) {
    const unsigned char lead = static_cast<unsigned char>(text[at++]);
    const size_t more = lead < 0x80                   ? 0
                        : lead >= 0xC2 && lead < 0xE0 ? 1
                        : lead >= 0xE0 && lead < 0xF0 ? 2
                        : lead >= 0xF0 && lead < 0xF5 ? 3
                                                      : 4;
    if (more == 4 || at + more > text.size()) return false;
    for (size_t k = 0; k < more; ++k)
      if ((static_cast<unsigned char>(text[at++]) & 0xC0) != 0x80) return false;
  }
  return true;
}

class PluginAgreementTest : public PluginTest {
 protected:
  // Loads the plug-in with the files in the working directory and returns
  // its question count line; the plug-in is unloaded again.
  static std::string PluginCountLine() {
    hostkit::ClearRecording();
    EXPECT_TRUE(hostkit::Load());
    std::string count;
    for (const std::string& message : ConsoleMessages())
      if (message.rfind("Trivia loaded", 0) == 0) count = message;
    hostkit::Unload();
    return count;
  }

  // The last line of the tool's output, which ends in a line feed.
  static std::string LastLine(const std::string& text) {
    const std::string lines = text.substr(0, text.size() - 1);
    return lines.substr(lines.rfind('\n') + 1);  // from 0 when there is one line only
  }

  // Starts a game in the channel and returns the question asked.
  static std::string AskFirstQuestion() {
    WriteFile("quizlark.cfg", "name=Lobby\r\n");
    Load();
    hostkit::EnterChannel("Lobby");
    hostkit::SetEcho("Lobby");
    EXPECT_EQ(hostkit::Command("trivia on"), 1);
    hostkit::Advance(5000);
    const std::vector<std::string> chat = ChatTexts();
    const std::string prefix = "/me Q: ";
    EXPECT_FALSE(chat.empty());
    if (chat.empty() || chat.back().rfind(prefix, 0) != 0) return "";
    return chat.back().substr(prefix.size());
  }

  // The questions of a file written by the tool, by question.
  static std::map<std::string, std::string> Answers(const std::string& content) {
    std::map<std::string, std::string> answers;
    std::istringstream lines(content);
    std::string line;
    while (std::getline(lines, line)) {
      EXPECT_EQ(line.back(), '\r');
      const size_t star = line.find('*');
      answers[line.substr(0, star)] = line.substr(star + 1, line.size() - star - 2);
    }
    return answers;
  }

  // Imports, checks with no line skipped, counts as the plug-in counts, and plays one
  // question with the imported file.
  void RoundTrip(const std::string& format, const std::string& in) {
    const ToolRun imported = RunAdmin({"import", format, in, "triviaquestions.txt"});
    ASSERT_EQ(imported.status, kExitOk) << imported.err;
    const ToolRun checked = RunAdmin({"check-questions", "triviaquestions.txt"});
    EXPECT_EQ(checked.status, kExitOk);
    EXPECT_THAT(checked.out, ::testing::ContainsRegex("(^|\n)0 skipped, "));
    EXPECT_EQ(PluginCountLine(), LastLine(checked.out));

    const std::map<std::string, std::string> answers = Answers(ReadFile("triviaquestions.txt"));
    const std::string question = AskFirstQuestion();
    ASSERT_EQ(answers.count(question), 1u) << question;
    const std::string& answer = answers.at(question);
    hostkit::Talk("Player", answer);
    EXPECT_THAT(ChatTexts(),
                Contains(HasSubstr(", Player! The answer was: " + answer + " (Points: ")));
  }
};

TEST_F(PluginAgreementTest, CheckPromisesTheCountThePluginPrints) {
  for (const auto& [name, content] : admintest::LoaderCases()) {
    SCOPED_TRACE(name);
    WriteFile("triviaquestions.txt", content);
    const ToolRun checked = RunAdmin({"check-questions", "triviaquestions.txt"});
    const std::string pluginLine = PluginCountLine();
    EXPECT_THAT(pluginLine, HasSubstr("Trivia loaded ("));
    EXPECT_EQ(LastLine(checked.out), pluginLine);
  }
}

TEST_F(PluginAgreementTest, ImportedQuestionsPlayInTheEmbeddedHost) {
  for (const char* format : {"blocks", "star"}) {
    SCOPED_TRACE(format);
    WriteFile("input.txt", std::string(format) == "blocks"
                               ? "Question: What is the capital of Peru?\nAnswer: Lima\n"
                               : "What is the capital of Peru?*Lima*Ciudad de los Reyes\n");
    RoundTrip(format, "input.txt");
    hostkit::Unload();
  }
  RoundTrip("bsd", admintest::TestData("bsd/index"));
}

TEST_F(PluginAgreementTest, DebianQuizFilesImportCleanAndPlay) {
  if (!FileExists(kDebianQuizIndex))
    GTEST_SKIP() << "Debian's bsdgames is not installed (" << kDebianQuizIndex
                 << " is missing); tools/check.d/50-admin.sh installs it and runs this test";
  RoundTrip("bsd", kDebianQuizIndex);
  // Answers in their shortest form, accented names whole, and nothing but
  // valid UTF-8 in the channel.
  const std::string imported = ReadFile("triviaquestions.txt");
  EXPECT_THAT(imported, HasSubstr("Who was vice president under George Washington?*Adams\r\n"));
  EXPECT_THAT(imported, HasSubstr("What is the capital of \xC3\x85land Islands?*Mariehamn\r\n"));
  EXPECT_THAT(imported, HasSubstr("What is the capital of Cameroon?*Yaounde\r\n"));
  EXPECT_TRUE(IsValidUtf8(imported));
  EXPECT_THAT(imported, Not(HasSubstr("What is the next of ")));
}

TEST_F(PluginAgreementTest, SetLevelMakesAModeratorThePluginObeys) {
  for (const bool promoted : {false, true}) {
    SCOPED_TRACE(promoted ? "level 2" : "level 1");
    WriteFile("triviaquestions.txt", "What is the capital of Peru?*Lima\r\n");
    WriteFile("triviausers.txt", "Ann 1 5 0\r\nMod 1 5 0\r\n");
    if (promoted) {
      const ToolRun run = RunAdmin({"players", "triviausers.txt", "set-level", "mod", "2"});
      ASSERT_EQ(run.status, kExitOk) << run.err;
    }
    ASSERT_EQ(AskFirstQuestion(), "What is the capital of Peru?");
    hostkit::ClearRecording();
    hostkit::Talk("Mod", ".answer");
    const std::vector<std::string> whispered =
        promoted ? std::vector<std::string>{"/w Mod The answer is: Lima"}
                 : std::vector<std::string>{};
    EXPECT_EQ(ChatTexts(), whispered);
    hostkit::Unload();
  }
}

TEST_F(PluginAgreementTest, LeaderboardTopTenIsTheProfileText) {
  WriteFile("triviaquestions.txt", "What is the capital of Peru?*Lima\r\n");
  WriteFile("triviausers.txt",
            "Ann 1 10 0\r\nBob 2 10 0\r\nCid 1 5 0\r\nZed 1 3 0\r\nEve 1 0 0\r\n");
  ASSERT_EQ(AskFirstQuestion(), "What is the capital of Peru?");
  hostkit::Talk("Zed", "Lima");
  std::string profile;
  for (const hostkit::SentPacket& packet : hostkit::Recorded().packets) {
    bnet::ProfileWrite write;
    if (packet.id == bnet::kWriteUserData && bnet::DecodeProfileWrite(packet.body, &write))
      profile = write.description;
  }
  ASSERT_THAT(profile, HasSubstr("Zed"));

  // The plug-in saved its list from the front; the tool holds a file
  // reversed, as the plug-in does, so it is handed the lines reversed.
  std::istringstream saved(ReadFile("triviausers.txt"));
  std::vector<std::string> lines;
  for (std::string line; std::getline(saved, line);) lines.insert(lines.begin(), line + "\n");
  std::string reversed;
  for (const std::string& line : lines) reversed += line;
  WriteFile("reversed.txt", reversed);
  const ToolRun run = RunAdmin({"leaderboard", "reversed.txt", "--json", "board.json"});
  ASSERT_EQ(run.status, kExitOk) << run.err;
  std::string expected = profile;
  for (size_t at; (at = expected.find("\r\n")) != std::string::npos;)
    expected.replace(at, 2, "\\r\\n");
  EXPECT_THAT(ReadFile("board.json"), HasSubstr("\"topTen\": \"" + expected + "\"\n}"));
}

}  // namespace
