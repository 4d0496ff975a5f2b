// The command line: usage for anything the tool does not know, and options
// that are never taken for file names.
#include <gmock/gmock.h>

#include <filesystem>

#include "admin_fixture.h"
#include "exit_status.h"

namespace admintest {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

// Runs the tool through RunAdmin with a list of arguments and checks what an operator would meet:
// the exit status, the text on both streams and the files left behind. Tests write their input
// files first and then name them in the arguments. Wrong use ends in kExitUsage with the reason on
// the error stream, while help that was asked for goes to the output with kExitOk. The tests of
// refused options also look for new files, because an option taken for a file name would show up
// as one.
class CommandLineTest : public AdminTest {};

TEST_F(CommandLineTest, AnswersAWrongCommandLineWithTheUsage) {
  // The rows have too few arguments, too many, or a word the tool does not know. "merge" is a
  // players action, so after "packs" it is as unknown as "frobnicate".
  const std::vector<std::string> wrong[] = {
      {},
      {"frobnicate"},
      {"check-questions"},
      {"check-questions", "a", "b"},
      {"check-config"},
      {"import", "csv", "in"},
      {"players", "triviausers.txt"},
      {"leaderboard"},
      {"packs", "merge", "out", "a"},
  };
  for (const auto& args : wrong) {
    const ToolRun run = RunAdmin(args);
    // The first row is empty and has no args[0], so the label must check for that.
    EXPECT_EQ(run.status, kExitUsage) << (args.empty() ? "" : args[0]);
    // A known command with the wrong number of arguments gets the usage of the whole tool, which
    // starts with these two commands. Only an unknown option is answered with the usage of its own
    // command.
    EXPECT_THAT(run.err,
                StartsWith("usage: quizlark-admin check-questions FILE "
                           "[--list-parts|--list-give-away|--list-chatter|--list-surname]\n"
                           "       quizlark-admin check-users FILE\n"));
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
  // The three files here lead to three statuses, which a script can tell apart: kExitOk,
  // kExitFindings for a skipped line and kExitFile for a file that cannot be opened.
  const ToolRun bad = RunAdmin({"check-questions", "bad.txt"});
  EXPECT_EQ(bad.status, kExitFindings);
  EXPECT_EQ(bad.out,
            "line 2: skipped: no '*'\n1 skipped, 0 warnings\nTrivia loaded (1 questions)\n");
  const ToolRun missing = RunAdmin({"check-questions", "missing.txt"});
  EXPECT_EQ(missing.status, kExitFile);
  EXPECT_EQ(missing.err, "quizlark-admin: cannot open missing.txt: No such file or directory\n");
}

// Every command refuses an option it does not take, by its name and with
// its usage, wherever the option stands; nothing is read or written.
TEST_F(CommandLineTest, RefusesAnOptionACommandDoesNotTake) {
  // The option stands last in some rows and between the arguments in others. A bare "--" is
  // refused like the rest and does not end the options.
  const struct {
    std::vector<std::string> args;
    std::string option, usage;
  } cases[] = {
      {{"check-questions", "q.txt", "--force"},
       "--force",
       "usage: quizlark-admin check-questions FILE "
       "[--list-parts|--list-give-away|--list-chatter|--list-surname]\n"},
      {{"check-users", "--list-parts", "u.txt"},
       "--list-parts",
       "usage: quizlark-admin check-users FILE\n"},
      {{"check-config", "quizlark.cfg", "--yes"},
       "--yes",
       "usage: quizlark-admin check-config FILE\n"},
      {{"import", "star", "q.txt", "out.txt", "--inplace"},
       "--inplace",
       "usage: quizlark-admin import csv|star|blocks|bsd IN OUT [--force] [--in-place] "
       "[--backups N]\n"},
      {{"players", "u.txt", "list", "--all"},
       "--all",
       "usage: quizlark-admin players FILE list\n"
       "       quizlark-admin players FILE set-level NAME LEVEL\n"
       "       quizlark-admin players FILE rename OLD NEW\n"
       "       quizlark-admin players FILE merge NAME [--yes]\n"
       "       quizlark-admin players FILE remove NAME [--yes]\n"
       "       quizlark-admin players FILE reset-scores [--yes]\n"},
      {{"leaderboard", "u.txt", "--in-place"},
       "--in-place",
       "usage: quizlark-admin leaderboard FILE [--html OUT] [--json OUT] [--history FILE [--tz "
       "ZONE] "
       "[--at TIME]]\n"},
      // As an operator types it from the refusal of a combine onto a pack.
      {{"packs", "combine", "out.txt", "--inplace", "q.txt"},
       "--inplace",
       "usage: quizlark-admin packs combine OUT PACK... [--force] [--in-place] [--backups N]\n"},
      {{"packs", "combine", "--", "q.txt"},
       "--",
       "usage: quizlark-admin packs combine OUT PACK... [--force] [--in-place] [--backups N]\n"},
  };
  const std::string questions = "What is the capital of Peru?*Lima\r\n";
  const std::string users = "Ann 1 40 0\r\n";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + c.option);
    // The listing below must show exactly two files, so each row gets a directory of its own and
    // new copies of both.
    const ScratchDirectory directory;
    WriteFile("q.txt", questions);
    WriteFile("u.txt", users);
    const ToolRun run = RunAdmin(c.args);
    EXPECT_EQ(run.status, kExitUsage);
    EXPECT_EQ(run.err, "quizlark-admin: unknown option '" + c.option + "'\n" + c.usage);
    EXPECT_EQ(run.out, "");
    // A name beyond the two inputs would mean that the command wrote something before it refused,
    // such as out.txt or a file called "--inplace".
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator("."))
      files.push_back(entry.path().filename().string());
    // The directory iterator gives the names in no fixed order.
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{"q.txt", "u.txt"}));
    EXPECT_EQ(ReadFile("q.txt"), questions);
    EXPECT_EQ(ReadFile("u.txt"), users);
  }
}

TEST_F(CommandLineTest, TakesAnOptionAnywhereAndItsValueOnlyWhenItIsOne) {
  WriteFile("a.txt", "What is the capital of Peru?*Lima\r\n");
  WriteFile("b.txt", "What is the capital of Chile?*Santiago\r\n");
  // Before the arguments as after them.
  const ToolRun combined =
      RunAdmin({"packs", "--backups", "2", "combine", "out.txt", "a.txt", "b.txt"});
  // Here "--backups 2" stands between "packs" and "combine", so the option and its value must both
  // be set aside before the command's words are matched.
  EXPECT_EQ(combined.status, kExitOk) << combined.err;
  EXPECT_EQ(ReadFile("out.txt"),
            "What is the capital of Peru?*Lima\r\nWhat is the capital of Chile?*Santiago\r\n");
  // --in-place, which a refusal of a combine onto a pack names, is taken.
  const ToolRun onto = RunAdmin({"packs", "combine", "a.txt", "a.txt", "b.txt"});
  EXPECT_EQ(onto.status, kExitFindings);
  EXPECT_THAT(onto.err, HasSubstr("(--in-place rewrites it, keeping a backup)"));
  // a.txt is the output and the first pack at once, so its old questions must be read before it is
  // rewritten.
  EXPECT_EQ(RunAdmin({"packs", "combine", "a.txt", "--in-place", "a.txt", "b.txt"}).status,
            kExitOk);
  // The backup holds the single line written at the start, which also shows that the refused run
  // before it left a.txt unchanged.
  EXPECT_EQ(ReadFile("a.txt.bak.1"), "What is the capital of Peru?*Lima\r\n");

  WriteFile("u.txt", "Ann 1 40 0\r\n");
  // Another option is not taken as a value: in "--html --json b.json" the complaint is about
  // --html, and b.json is not written either. For --backups a missing value and a wrong one share
  // the same message.
  const struct {
    std::vector<std::string> args;
    std::string err;
  } values[] = {
      {{"leaderboard", "u.txt", "--html"}, "quizlark-admin: --html takes a file name\n"},
      {{"leaderboard", "u.txt", "--html", "--json", "b.json"},
       "quizlark-admin: --html takes a file name, not '--json'\n"},
      {{"leaderboard", "u.txt", "--json", "--html"},
       "quizlark-admin: --json takes a file name, not '--html'\n"},
      {{"players", "u.txt", "list", "--backups"},
       "quizlark-admin: --backups takes a count from 1 to 99\n"},
      {{"players", "u.txt", "list", "--backups", "--yes"},
       "quizlark-admin: --backups takes a count from 1 to 99\n"},
  };
  for (const auto& c : values) {
    SCOPED_TRACE(c.args.back());
    const ToolRun run = RunAdmin(c.args);
    EXPECT_EQ(run.status, kExitUsage);
    EXPECT_EQ(run.err, c.err);
    EXPECT_FALSE(FileExists("--json") || FileExists("--html") || FileExists("b.json"));
  }
}

TEST_F(CommandLineTest, GivesACommandsUsageOnAsking) {
  // No file name is needed beside --help, and the answer is the same text that an unknown option
  // brings for this command, but on the output.
  const ToolRun run = RunAdmin({"leaderboard", "--help"});
  EXPECT_EQ(run.status, kExitOk);
  EXPECT_EQ(run.out,
            "usage: quizlark-admin leaderboard FILE [--html OUT] [--json OUT] [--history FILE "
            "[--tz ZONE] "
            "[--at TIME]]\n");
  const ToolRun config = RunAdmin({"check-config", "--help"});
  EXPECT_EQ(config.out, "usage: quizlark-admin check-config FILE\n");
}

}  // namespace
}  // namespace admintest
