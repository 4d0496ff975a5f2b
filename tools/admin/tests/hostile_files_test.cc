// Files that are not what they seem: devices, FIFOs and huge sparse files
// as inputs or outputs, links planted where the tool writes, and two
// outputs that name one file. Each ends in a clear refusal, and no file is
// written that should not be.
#include <gmock/gmock.h>
#include <sys/stat.h>
#include <unistd.h>

#include <sstream>

#include "admin_files.h"
#include "admin_fixture.h"
#include "exit_status.h"

namespace admintest {
namespace {

using ::testing::HasSubstr;

// Bob starts at level 2, so that setting him to level 1 really changes the file.
const char kUsers[] = "Ann 1 40 0\r\nBob 2 35 0\r\n";
// Text that none of the commands would write, so finding it in an output means the link was left
// in place or followed.
const char kPrecious[] = "not to be touched\n";

class HostileFilesTest : public AdminTest {
 protected:
  // The base class comes first, before any file is made. A failed ASSERT in here makes GoogleTest
  // skip the test body, so no test runs with half of these files.
  void SetUp() override {
    AdminTest::SetUp();
    WriteFile("t.txt", kUsers);
    WriteFile("q.txt", "What is the capital of Peru?*Lima\r\n");
    WriteFile("precious.txt", kPrecious);
    ASSERT_EQ(mkfifo("fifo", 0600), 0);
    ASSERT_EQ(mkdir("folder", 0700), 0);
    // truncate does not create a file, so an empty one has to exist first.
    WriteFile("sparse", "");
    // The cast comes before the shift because 2 << 30 does not fit a 32-bit int. The result is the
    // 2147483648 bytes named in the refusals.
    ASSERT_EQ(truncate("sparse", off_t(2) << 30), 0);  // 2 GB, no block on the disk
  }
};

TEST_F(HostileFilesTest, RefusesAnInputThatIsNoRegularFileOrTooBig) {
  // Two of these would hang a tool that simply opened and read them: /dev/zero has no end, and
  // opening a FIFO for reading waits for a writer. The second string is the reason exactly as the
  // message must give it.
  const std::pair<std::string, std::string> inputs[] = {
      {"/dev/zero", "a device, not a regular file"},
      {"fifo", "a FIFO, not a regular file"},
      {"folder", "Is a directory"},
      {"sparse", "it holds 2147483648 bytes, and the tool reads data files of up to 64 MB"},
  };
  for (const auto& [input, reason] : inputs) {
    // Some rows would write a file if the input were accepted. In the last one a good pack
    // precedes the bad one, and even so no out.txt may be left behind.
    const std::vector<std::string> commands[] = {
        {"check-questions", input},
        {"check-users", input},
        {"check-config", input},
        {"leaderboard", input},
        {"leaderboard", input, "--json", "board.json"},
        {"players", input, "list"},
        {"players", input, "set-level", "Ann", "2"},
        {"import", "csv", input, "out.txt"},
        {"import", "bsd", input, "out.txt"},
        {"packs", "combine", "out.txt", "q.txt", input},
    };
    for (const auto& args : commands) {
      SCOPED_TRACE(args[0] + " " + input);
      const ToolRun run = RunAdmin(args);
      EXPECT_EQ(run.status, kExitFile);
      EXPECT_EQ(run.err, "quizlark-admin: cannot read " + input + ": " + reason + "\n");
      EXPECT_FALSE(FileExists("out.txt") || FileExists("board.json"));
    }
  }
}

// Calls OpenInput directly and has no fixture, so it makes its own scratch directory.
TEST(InputBoundTest, TakesAFileOfTheBoundAndNotOneByteMore) {
  const ScratchDirectory directory;
  // The bound itself is 67108864 bytes, 64 times 1024 times 1024, and must open; the 67108865 in
  // the message is the first size refused.
  for (const uintmax_t size : {kInputMax, kInputMax + 1}) {
    WriteFile("big", "");
    ASSERT_EQ(truncate("big", off_t(size)), 0);
    data::PieceReader reader;
    std::ostringstream err;
    const bool opened = OpenInput(&reader, "big", err);
    EXPECT_EQ(opened, size == kInputMax) << size;
    // Only a reader that was opened is closed; after a refusal there is nothing to close.
    if (opened) data::ClosePieces(&reader);
    EXPECT_EQ(err.str(), opened ? ""
                                : "quizlark-admin: cannot read big: it holds 67108865 bytes, and "
                                  "the tool reads data files of up to 64 MB\n");
  }
}

TEST_F(HostileFilesTest, RefusesAnOutputThatIsNoRegularFile) {
  // The refusal does not depend on the option: --force lets import replace a file, but not a
  // device.
  const struct {
    std::vector<std::string> args;
    std::string output, reason;
  } cases[] = {
      {{"leaderboard", "t.txt", "--html", "/dev/zero"},
       "/dev/zero",
       "a device, not a regular file"},
      {{"leaderboard", "t.txt", "--json", "fifo"}, "fifo", "a FIFO, not a regular file"},
      {{"leaderboard", "t.txt", "--html", "folder"}, "folder", "Is a directory"},
      {{"import", "star", "q.txt", "fifo"}, "fifo", "a FIFO, not a regular file"},
      {{"import", "star", "q.txt", "/dev/null", "--force"},
       "/dev/null",
       "a device, not a regular file"},
      {{"packs", "combine", "folder", "q.txt"}, "folder", "Is a directory"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + c.output);
    const ToolRun run = RunAdmin(c.args);
    EXPECT_EQ(run.status, kExitFile);
    EXPECT_THAT(run.err, HasSubstr("quizlark-admin: cannot write " + c.output + ": " + c.reason +
                                   "; nothing written\n"));
    // The tool writes to the name with ".new" added first, so this shows that the refusal came
    // before any writing began.
    EXPECT_FALSE(FileExists(c.output + ".new"));
  }
  // A huge file in the way is judged by its start, never read whole.
  const ToolRun page = RunAdmin({"leaderboard", "t.txt", "--html", "sparse"});
  // A regular file that the tool will not overwrite counts as a finding, while an output that is
  // no regular file gives kExitFile.
  EXPECT_EQ(page.status, kExitFindings);
  EXPECT_EQ(page.err,
            "quizlark-admin: sparse is not a leader board page or JSON document this tool wrote; "
            "nothing written\n");
  // An import reads the file it would replace as questions, so the 64 MB bound for inputs applies
  // to it too and its message comes first.
  const ToolRun questions = RunAdmin({"import", "star", "q.txt", "sparse"});
  EXPECT_EQ(questions.status, kExitFindings);
  EXPECT_EQ(
      questions.err,
      "quizlark-admin: cannot read sparse: it holds 2147483648 bytes, and the tool reads data "
      "files of up to 64 MB\n"
      "quizlark-admin: sparse cannot be read as a question file; nothing written (--force "
      "replaces it)\n");
}

// A link where the tool writes its new file is removed, never followed;
// the file it stood for is left as it was.
TEST_F(HostileFilesTest, NeverWritesThroughAPlantedLink) {
  // The players rows plant the link at each name the command writes on its way: the new file, the
  // new backup and the backup itself.
  const struct {
    std::vector<std::string> args;
    std::string planted;  // a link to precious.txt
    std::string written;  // the file the command writes
  } cases[] = {
      {{"leaderboard", "t.txt", "--html", "pub.html"}, "pub.html.new", "pub.html"},
      {{"leaderboard", "t.txt", "--json", "pub.json"}, "pub.json.new", "pub.json"},
      {{"import", "star", "q.txt", "out.txt"}, "out.txt.new", "out.txt"},
      {{"packs", "combine", "out.txt", "q.txt"}, "out.txt.new", "out.txt"},
      {{"players", "t.txt", "set-level", "Bob", "1"}, "t.txt.new", "t.txt"},
      {{"players", "t.txt", "set-level", "Bob", "1"}, "t.txt.bak.1.new", "t.txt"},
      {{"players", "t.txt", "set-level", "Bob", "1"}, "t.txt.bak.1", "t.txt"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.planted);
    // Earlier rows have set Bob to level 1, so the starting content is put back. t.txt is also the
    // input, which is why the next line does not remove it.
    WriteFile("t.txt", kUsers);
    if (c.written != "t.txt") remove(c.written.c_str());
    // Backups of an earlier row must go, since symlink fails on a name that exists and the last
    // row plants its link at t.txt.bak.1.
    remove("t.txt.bak.1");
    remove("t.txt.bak.2");
    ASSERT_EQ(symlink("precious.txt", c.planted.c_str()), 0);
    const ToolRun run = RunAdmin(c.args);
    EXPECT_EQ(run.status, kExitOk) << run.err;
    EXPECT_EQ(ReadFile("precious.txt"), kPrecious);
    struct stat written;
    // lstat looks at the name itself. stat would follow a link to precious.txt and report a
    // regular file, hiding the very case this is meant to catch.
    ASSERT_EQ(lstat(c.written.c_str(), &written), 0);
    EXPECT_TRUE(S_ISREG(written.st_mode));
    EXPECT_NE(ReadFile(c.written), kPrecious);
    EXPECT_FALSE(FileExists(c.written + ".new"));
    if (c.written == "t.txt") {
      EXPECT_EQ(ReadFile("t.txt"), "Ann 1 40 0\r\nBob 1 35 0\r\n");
      ASSERT_EQ(lstat("t.txt.bak.1", &written), 0);
      EXPECT_TRUE(S_ISREG(written.st_mode));
      EXPECT_EQ(ReadFile("t.txt.bak.1"), kUsers);
    }
    // Removes the name and not what a link points to, so precious.txt stays for the next row. The
    // name may be gone already, so the result is ignored.
    remove(c.planted.c_str());
  }
}

TEST_F(HostileFilesTest, FailsTheWriteWhenTheNewFileCannotBeCreatedAndKeepsTheOld) {
  // A folder that is not empty stands where the new file goes.
  for (const char* blocked : {"t.txt.new", "out.txt.new", "pub.html.new"}) {
    ASSERT_EQ(mkdir(blocked, 0700), 0);
    // The file inside matters: an empty folder could be removed to make way, one with content
    // cannot.
    WriteFile(std::string(blocked) + "/inside", "x");
  }
  WriteFile("out.txt", "What is the capital of Chile?*Santiago\r\n");
  const struct {
    std::vector<std::string> args;
    std::string blocked;
  } cases[] = {
      {{"players", "t.txt", "set-level", "Bob", "1"}, "t.txt.new"},
      {{"import", "star", "q.txt", "out.txt"}, "out.txt.new"},
      {{"leaderboard", "t.txt", "--html", "pub.html"}, "pub.html.new"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.blocked);
    const ToolRun run = RunAdmin(c.args);
    EXPECT_EQ(run.status, kExitFile);
    // With the system's reason ("Directory not empty", "File exists").
    EXPECT_THAT(run.err, HasSubstr("quizlark-admin: cannot write " + c.blocked + ": "));
  }
  // A failed write must leave the old content whole, and the players command must not leave a
  // backup of a change that did not happen.
  EXPECT_EQ(ReadFile("t.txt"), kUsers);
  EXPECT_EQ(ReadFile("out.txt"), "What is the capital of Chile?*Santiago\r\n");
  EXPECT_FALSE(FileExists("pub.html"));
  EXPECT_FALSE(FileExists("t.txt.bak.1"));
}

TEST_F(HostileFilesTest, RefusesTwoOutputsThatNameOneFile) {
  ASSERT_EQ(symlink("folder", "alias"), 0);
  WriteFile("page.html", "");
  ASSERT_EQ(link("page.html", "hard.html"), 0);
  // Comparing the names as text would miss these. alias leads to folder, so "alias/../page.html"
  // is page.html again, and page.html and hard.html are two names of one file. The new1.html and
  // x.html pairs do not exist yet, so there is no file to compare, only the place each name leads
  // to.
  const std::pair<std::string, std::string> same[] = {
      {"new1.html", "./new1.html"},        {"new1.html", "folder/../new1.html"},
      {"folder/x.html", "alias/x.html"},   {"page.html", "hard.html"},
      {"page.html", "alias/../page.html"},
  };
  for (const auto& [html, json] : same) {
    SCOPED_TRACE(html + " " + json);
    const ToolRun run = RunAdmin({"leaderboard", "t.txt", "--html", html, "--json", json});
    EXPECT_EQ(run.status, kExitUsage);
    EXPECT_EQ(run.err, "quizlark-admin: the page and the JSON document need files of their own\n");
    EXPECT_EQ(run.out, "");
    EXPECT_FALSE(FileExists("new1.html") || FileExists("folder/x.html"));
    // Still empty, so the refusal came before either output was written.
    EXPECT_EQ(ReadFile("page.html"), "");
  }
  // The same last name in two folders is no clash: only the full place counts.
  const ToolRun apart =
      RunAdmin({"leaderboard", "t.txt", "--html", "folder/x.html", "--json", "x.html"});
  EXPECT_EQ(apart.status, kExitOk) << apart.err;
  EXPECT_EQ(apart.out, "Wrote folder/x.html\nWrote x.html\n");
}

}  // namespace
}  // namespace admintest
