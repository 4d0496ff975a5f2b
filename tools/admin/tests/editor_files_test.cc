// Files as Windows editors save them: a UTF-8 byte-order mark at the start
// is skipped by every reader and noted by the checks, one further in is
// kept and named, and a UTF-16 file is named as such and not read.
#include <gmock/gmock.h>

#include "admin_fixture.h"
#include "exit_status.h"

namespace admintest {
namespace {

using ::testing::HasSubstr;

// In UTF-8 the mark is these three bytes. As this is an array, a case wraps it in std::string
// before joining it to a literal: two character pointers cannot be added.
const char kMark[] = "\xEF\xBB\xBF";
// Comes first in the expected output of each case whose file begins with the mark. It is a note
// and not a finding: the file that holds nothing but the mark still ends in "0 warnings" or "0
// findings" and exits with kExitOk.
const char kMarkNote[] =
    "line 1: note: the file begins with a UTF-8 byte-order mark, as Windows Notepad saves "
    "\"UTF-8\"; the plug-in skips it\n";

class EditorFilesTest : public AdminTest {};

TEST_F(EditorFilesTest, ChecksNoteAByteOrderMarkAndReadPastIt) {
  const struct {
    const char* command;
    std::string file;
    int status;
    std::string out;
  } cases[] = {
      {"check-questions", std::string(kMark) + "What is the capital of Peru?*Lima\r\n", kExitOk,
       std::string(kMarkNote) + "0 skipped, 0 warnings\nTrivia loaded (1 questions)\n"},
      {"check-questions", kMark, kExitOk,
       std::string(kMarkNote) + "0 skipped, 0 warnings\nTrivia loaded (0 questions)\n"},
      // The first player is the one of the same name further down.
      {"check-users", std::string(kMark) + "Ann 1 40 0\r\nBob 1 5 0\r\nAnn 1 3 0\r\n",
       kExitFindings,
       std::string(kMarkNote) +
           "line 3: name \"Ann\" is \"Ann\" of line 1 ignoring case: the plug-in takes them as "
           "one player\n1 finding\nDatabase loaded (3 users)\n"},
      {"check-users", std::string(kMark) + "Ann 1 40 0\r\n", kExitOk,
       std::string(kMarkNote) + "0 findings\nDatabase loaded (1 users)\n"},
      {"check-users", kMark, kExitOk,
       std::string(kMarkNote) + "0 findings\nDatabase loaded (0 users)\n"},
      {"check-config", std::string(kMark) + "name=QuizBot\r\n", kExitOk,
       std::string(kMarkNote) +
           "line 1: the name is \"QuizBot\"\n0 findings\nThe plug-in uses the name \"QuizBot\"; "
           "player commands begin with '.'\n"},
      // Further in, a mark is part of the text, and named.
      {"check-questions",
       "What is the capital of Peru?*Lima\r\n" + std::string(kMark) +
           "What is the capital of Chile?*Santiago\r\n",
       kExitOk,
       "line 2: warning: question holds a byte-order mark (\\ufeff), which the plug-in sends to "
       "the channel: was another file pasted in here?\n"
       "0 skipped, 1 warning\nTrivia loaded (2 questions)\n"},
      {"check-users", "Ann 1 40 0\r\n" + std::string(kMark) + "Ann 1 3 0\r\n", kExitFindings,
       "line 2: name \"\\ufeffAnn\" holds a byte-order mark (was another file pasted in here?): "
       "the plug-in takes it as a player of its own\n1 finding\nDatabase loaded (2 users)\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.command) + " " + c.file);
    // None of the expected texts holds the file's name, so the table need not say which name a
    // case was run with.
    const std::string name = std::string(c.command) == "check-config" ? "quizlark.cfg" : "file.txt";
    WriteFile(name, c.file);
    const ToolRun run = RunAdmin({c.command, name});
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.out, c.out);
    // Notes, warnings and findings all belong on standard output; standard error stays empty even
    // where the status is kExitFindings.
    EXPECT_EQ(run.err, "");
  }
}

TEST_F(EditorFilesTest, NoCommandReadsAUtf16File) {
  using namespace std::string_literals;
  // The s suffix keeps the zero bytes: built from a plain pointer, the string would end at the
  // first one. Each entry is 22 bytes, two for the mark and two for each of the ten characters of
  // "Who?*Ann\r\n". An octal escape takes up to three octal digits, so a text with a digit from 0
  // to 7 right after a \0 would be read as another byte.
  const struct {
    const char* name;
    std::string bytes;
  } encodings[] = {
      {"UTF-16 (little-endian)", "\xFF\xFEW\0h\0o\0?\0*\0A\0n\0n\0\r\0\n\0"s},
      {"UTF-16 (big-endian)", "\xFE\xFF\0W\0h\0o\0?\0*\0A\0n\0n\0\r\0\n"s},
  };
  // Mind the order of the names: import takes its input before its output, packs combine its
  // output first. The file to be refused is file.txt in every row, and out.txt is what must not
  // appear.
  const std::vector<std::string> commands[] = {
      {"check-questions", "file.txt"},
      {"check-users", "file.txt"},
      {"check-config", "file.txt"},
      {"leaderboard", "file.txt"},
      {"players", "file.txt", "list"},
      {"import", "csv", "file.txt", "out.txt"},
      {"import", "star", "file.txt", "out.txt"},
      {"import", "blocks", "file.txt", "out.txt"},
      {"import", "bsd", "file.txt", "out.txt"},
      {"packs", "combine", "out.txt", "file.txt"},
  };
  for (const auto& encoding : encodings) {
    for (const auto& args : commands) {
      SCOPED_TRACE(std::string(encoding.name) + " " + args[0] + " " + args[1]);
      // Written again for each command, so that a command that damaged the file fails alone and
      // does not spoil the rows after it.
      WriteFile("file.txt", encoding.bytes);
      const ToolRun run = RunAdmin(args);
      EXPECT_EQ(run.status, kExitFile);
      EXPECT_EQ(run.err, std::string("quizlark-admin: cannot read file.txt: it is ") +
                             encoding.name +
                             ", which the plug-in reads as bytes, not as text: save it as UTF-8\n");
      EXPECT_EQ(run.out, "");
      EXPECT_FALSE(FileExists("out.txt"));
      EXPECT_EQ(ReadFile("file.txt"), encoding.bytes);
    }
  }
}

// Every import format, saved by a Windows editor or exported by a
// spreadsheet: the mark is no part of the first question, and a header is
// still a header.
TEST_F(EditorFilesTest, EveryImportFormatReadsPastAByteOrderMark) {
  // The one record each import must end in. The star case also offers "Lima, Peru" as a second
  // answer, and the expected output keeps only the first, with nothing dropped and no warning.
  const std::string peru = "What is the capital of Peru?*Lima\r\n";
  // With a header, the count of 1 shows that the header was not imported as a question; without
  // one, the comparison with peru shows that no mark stayed before "What".
  const struct {
    const char* format;
    std::string input;
  } cases[] = {
      {"csv", std::string(kMark) + "question,answer\r\nWhat is the capital of Peru?,Lima\r\n"},
      {"csv", std::string(kMark) +
                  "\"Question\",\"Answer\"\r\n\"What is the capital of Peru?\",\"Lima\"\r\n"},
      {"csv", std::string(kMark) + "What is the capital of Peru?,Lima\r\n"},
      {"star", std::string(kMark) + "What is the capital of Peru?*Lima*Lima, Peru\r\n"},
      {"blocks", std::string(kMark) + "Question: What is the capital of Peru?\r\nAnswer: Lima\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.format) + " " + c.input);
    const ScratchDirectory directory;
    WriteFile("input.txt", c.input);
    const ToolRun run = RunAdmin({"import", c.format, "input.txt", "out.txt"});
    EXPECT_EQ(run.status, kExitOk) << run.err;
    EXPECT_EQ(run.out, "Wrote 1 questions to out.txt; dropped 0, 0 warnings\n");
    EXPECT_EQ(ReadFile("out.txt"), peru);
  }
  // The BSD index and each data file it names; and a pack to combine.
  WriteFile("index", std::string(kMark) + "europe:Europe:capital\n");
  // Here a mark left in place would land in the middle of the finished question, before "France".
  WriteFile("europe", std::string(kMark) + "France:Paris\n");
  const ToolRun bsd = RunAdmin({"import", "bsd", "index", "bsd.txt"});
  EXPECT_EQ(bsd.status, kExitOk) << bsd.err;
  EXPECT_EQ(ReadFile("bsd.txt"), "What is the capital of France?*Paris\r\n");
  WriteFile("pack.txt", std::string(kMark) + peru);
  const ToolRun packs = RunAdmin({"packs", "combine", "all.txt", "pack.txt"});
  EXPECT_EQ(packs.status, kExitOk) << packs.err;
  EXPECT_EQ(ReadFile("all.txt"), peru);
}

TEST_F(EditorFilesTest, ShowsWindows1252AsTheTextItIs) {
  // The single byte E9 is e with an acute accent in Windows-1252 and is not valid UTF-8 by itself.
  // The output must hold it as the two bytes C3 A9.
  WriteFile("triviausers.txt", "Jos\xE9 1 40 0\r\nJOS\xE9 1 3 0\r\nAnn 1 2 0\r\n");
  const ToolRun check = RunAdmin({"check-users", "triviausers.txt"});
  // The accented byte is the same in both names; only the letters "os" and "OS" differ in case.
  EXPECT_THAT(check.out, HasSubstr("line 2: name \"JOS\xC3\xA9\" is \"Jos\xC3\xA9\" of line 1 "
                                   "ignoring case: the plug-in takes them as one player\n"));
  // Columns stay in line: one column a character.
  const ToolRun list = RunAdmin({"players", "triviausers.txt", "list"});
  // The accented name takes five bytes but four columns, so 7 spaces follow it and 8 follow "Ann":
  // 4 + 7 and 3 + 8 both put the level in the same column.
  EXPECT_EQ(list.out,
            "rank  name   level       score  last answer\n"
            "#1    Jos\xC3\xA9       1          40  never\n"
            "#2    JOS\xC3\xA9       1           3  never\n"
            "#3    Ann        1           2  never\n"
            "3 records\n");
}

}  // namespace
}  // namespace admintest
