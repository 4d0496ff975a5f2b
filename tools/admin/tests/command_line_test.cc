// The command line: usage for anything the tool does not know.
#include "admin_fixture.h"
#include "exit_status.h"

namespace admintest {
namespace {

class CommandLineTest : public AdminTest {};

TEST_F(CommandLineTest, AnswersAWrongCommandLineWithTheUsage) {
  const std::vector<std::string> wrong[] = {
      {},
      {"frobnicate"},
      {"check-questions"},
      {"check-questions", "a", "b"},
      {"import", "csv", "in"},
      {"players", "triviausers.txt"},
      {"leaderboard", "triviausers.txt"},
  };
  for (const auto& args : wrong) {
    const ToolRun run = RunAdmin(args);
    EXPECT_EQ(run.status, kExitUsage) << (args.empty() ? "" : args[0]);
    EXPECT_EQ(run.err.substr(0, 45), "usage: quizlark-admin check-questions FILE\n  ");
    EXPECT_EQ(run.out, "");
  }
  const ToolRun help = RunAdmin({"--help"});
  EXPECT_EQ(help.status, kExitOk);
  EXPECT_NE(help.out.find("Stop the host before changing its users file."), std::string::npos);
}

TEST_F(CommandLineTest, ChecksAFileAndExitsWithItsVerdict) {
  WriteFile("clean.txt", "What is the capital of Peru?*Lima\r\n");
  WriteFile("bad.txt", "What is the capital of Peru?*Lima\r\nno star\r\n");
  EXPECT_EQ(RunAdmin({"check-questions", "clean.txt"}).status, kExitOk);
  const ToolRun bad = RunAdmin({"check-questions", "bad.txt"});
  EXPECT_EQ(bad.status, kExitFindings);
  EXPECT_EQ(bad.out,
            "line 2: skipped: no '*'\n1 skipped, 0 warnings\nTrivia loaded (1 questions)\n");
  const ToolRun missing = RunAdmin({"check-questions", "missing.txt"});
  EXPECT_EQ(missing.status, kExitFile);
  EXPECT_EQ(missing.err, "quizlark-admin: cannot open missing.txt: No such file or directory\n");
}

}  // namespace
}  // namespace admintest
