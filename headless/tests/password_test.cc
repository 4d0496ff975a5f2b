// Where quizlark-host's password comes from, and what is left of it.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "secrets.h"

namespace {

// Gives each test a folder of its own for the password file, and clears the password variable
// before and after, since the tests share one process environment.
class PasswordTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "quizlark-password-XXXXXX").string();
    // mkdtemp replaces the X's in place, so it needs a writable string, which then holds the real
    // path.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    directory_ = pattern;
    unsetenv(headless::kPasswordVariable);
  }
  void TearDown() override {
    unsetenv(headless::kPasswordVariable);
    // rmdir takes only an empty folder, so the file goes first; where a test wrote none, remove
    // fails and that is ignored.
    remove(File().c_str());
    rmdir(directory_.c_str());
  }
  std::string File() const { return directory_ + "/password"; }
  void WriteFile(const std::string& content, mode_t mode = 0600) {
    // The temporary stream closes at the end of this statement, so the content is written before
    // the mode changes. chmod sets the mode exactly, whatever the umask.
    std::ofstream(File(), std::ios::binary) << content;
    chmod(File().c_str(), mode);
  }

  std::string directory_;
};

TEST_F(PasswordTest, ComesFromTheFileFirstThenTheVariableWhichLeavesTheEnvironmentEitherWay) {
  struct Case {
    const char* what;
    const char* file;      // nullptr: no --password-file
    const char* variable;  // nullptr: unset
    std::string password;  // empty: refused
  } cases[] = {
      {"file, first line, CR LF cut", "Secret-Pass1\r\nsecond line\n", nullptr, "secret-pass1"},
      {"file without line end", "abc", nullptr, "abc"},
      {"file wins over the variable", "from-file\n", "from-variable", "from-file"},
      {"variable", nullptr, "from-variable", "from-variable"},
      {"file with an empty first line", "\nsecond\n", nullptr, ""},
      {"file too long", "", nullptr, ""},
      {"variable set to nothing", nullptr, "", ""},
      {"neither", nullptr, nullptr, ""},
  };
  for (const Case& c : cases) {
    std::string passwordFile;
    if (c.file) {
      // The length depends on a constant, so this case is picked by its name and its content built
      // here, one character over the limit. Under another name it would write an empty file, which
      // is refused too, and the limit would go untested.
      WriteFile(std::string(c.what) == "file too long"
                    ? std::string(headless::kMaxPasswordLength + 1, 'p')
                    : c.file);
      passwordFile = File();
    }
    if (c.variable)
      setenv(headless::kPasswordVariable, c.variable, 1);
    else
      unsetenv(headless::kPasswordVariable);
    std::vector<std::string> warnings;
    std::string error;
    const bnet::Digest* hash = headless::ReadPassword(passwordFile, &warnings, &error);
    // An empty expected password stands for a refusal. The first case also shows that letter case
    // does not count: Secret-Pass1 must hash as secret-pass1.
    EXPECT_EQ(hash != nullptr, !c.password.empty()) << c.what;
    if (hash)
      EXPECT_EQ(*hash, bnet::PasswordHash(c.password)) << c.what;
    else
      EXPECT_FALSE(error.empty()) << c.what;
    // Holds after a refusal too, and when the file won over the variable.
    EXPECT_EQ(getenv(headless::kPasswordVariable), nullptr) << c.what;
  }
}

TEST_F(PasswordTest, LongestPasswordIsAccepted) {
  const std::string longest(headless::kMaxPasswordLength, 'p');
  WriteFile(longest + "\n");
  std::vector<std::string> warnings;
  std::string error;
  const bnet::Digest* hash = headless::ReadPassword(File(), &warnings, &error);
  ASSERT_NE(hash, nullptr) << error;
  EXPECT_EQ(*hash, bnet::PasswordHash(longest));
}

TEST_F(PasswordTest, ARefusalNamesThePathOrTheVariableAndTheReason) {
  struct Case {
    const char* what;
    std::string file;      // empty: the variable
    const char* content;   // written to File(); nullptr: not written
    const char* variable;  // nullptr: unset
    std::string error;
  } cases[] = {
      {"a folder", directory_, nullptr, nullptr,
       "cannot read the password file " + directory_ + ": Is a directory"},
      {"a missing file", directory_ + "/absent", nullptr, nullptr,
       "cannot read the password file " + directory_ + "/absent: No such file or directory"},
      {"an empty file", File(), "", nullptr,
       "the password is empty: the first line of " + File() + " holds nothing"},
      {"an empty first line", File(), "\r\nsecond\r\n", nullptr,
       "the password is empty: the first line of " + File() + " holds nothing"},
      {"an empty variable", "", nullptr, "",
       "the password is empty: QUIZLARK_PASSWORD is set to nothing"},
  };
  for (const Case& c : cases) {
    // An empty string still writes a file, which is the empty-file case; a null pointer writes
    // nothing, for the folder and the absent path.
    if (c.content) WriteFile(c.content);
    if (c.variable) setenv(headless::kPasswordVariable, c.variable, 1);
    std::vector<std::string> warnings;
    std::string error;
    EXPECT_EQ(headless::ReadPassword(c.file, &warnings, &error), nullptr) << c.what;
    EXPECT_EQ(error, c.error) << c.what;
    unsetenv(headless::kPasswordVariable);
  }
}

// As ssh does for its keys: a file that group or others may read is named
// with its mode; writing and running bits alone do not let the password out.
TEST_F(PasswordTest, WarnsOfAFileOthersCanRead) {
  struct Case {
    mode_t mode;
    bool warned;
  } cases[] = {{0600, false}, {0400, false}, {0620, false}, {0601, false},
               {0640, true},  {0604, true},  {0644, true},  {0444, true}};
  for (const Case& c : cases) {
    // Without root, a file left at 0400 by the case before cannot be reopened for writing, but it
    // already holds this line and chmod still works. The content must therefore stay the same for
    // every mode.
    WriteFile("secret\n", c.mode);
    std::vector<std::string> warnings;
    std::string error;
    ASSERT_NE(headless::ReadPassword(File(), &warnings, &error), nullptr) << error;
    char mode[8];
    snprintf(mode, sizeof mode, "%04o", unsigned(c.mode));
    const std::string warning = "the password file " + File() +
                                " can be read by others than its owner (mode " + mode +
                                "): chmod 600 " + File();
    // Counting the whole text tolerates other warnings but fails if this one is missing or comes
    // twice. Only read bits matter: 0640 has the group's and 0604 the others', while 0620 and 0601
    // have neither.
    EXPECT_EQ(std::count(warnings.begin(), warnings.end(), warning), c.warned ? 1 : 0) << mode;
  }
}

// In a child of its own: the test process stays as it was.
TEST(CoreDumpTest, OffAndNoOtherProcessMayReadTheMemory) {
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    std::string error;
    // Starts at values other than 0, so that a failing getrlimit cannot pass for a limit of 0.
    rlimit core = {1, 1};
    const bool forbidden = headless::ForbidCoreDumps(&error);
    getrlimit(RLIMIT_CORE, &core);
    // A gtest failure in the child would not reach the parent, so the result travels as the exit
    // status. _exit skips the exit handlers and stream buffers copied from the parent.
    _exit(forbidden && core.rlim_cur == 0 && core.rlim_max == 0 && prctl(PR_GET_DUMPABLE) == 0 ? 0
                                                                                               : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

// VmLck of this process, in kB.
long LockedKilobytes() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.compare(0, 6, "VmLck:") == 0) return atol(line.c_str() + 6);
  return -1;
}

// Whether mlock locks here: the address sanitizer's runtime turns it into nothing.
bool MemoryLocks() {
  const size_t page = size_t(sysconf(_SC_PAGESIZE));
  void* probe = mmap(nullptr, page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  const long before = LockedKilobytes();
  // A stub may return 0 without locking, so the kernel's own count must grow too. A refused lock
  // gives false as well.
  const bool locks = mlock(probe, page) == 0 && LockedKilobytes() > before;
  munmap(probe, page);
  return locks;
}

TEST(KeptHashTest, LivesInLockedMemory) {
  if (!MemoryLocks()) GTEST_SKIP() << "mlock does not lock memory in this process";
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    setenv(headless::kPasswordVariable, "secret", 1);
    // Taken in the child just before the read, so any growth comes from ReadPassword; the variable
    // and the locked memory end with the child.
    const long before = LockedKilobytes();
    std::vector<std::string> warnings;
    std::string error;
    const bnet::Digest* hash = headless::ReadPassword("", &warnings, &error);
    _exit(hash && warnings.empty() && LockedKilobytes() > before ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

}  // namespace
