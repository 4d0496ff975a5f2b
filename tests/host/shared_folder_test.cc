// Two bots on one folder: the plug-in tries the folder's lock at load and
// says, at load and before each save, when another process holds it; it
// stays silent when its own host holds it, and plays and saves as usual in
// every case.
#include <stdio.h>
#include <sys/stat.h>

#include "1_platform/platform_control.h"
#include "3_host/console_colours.h"
#include "common/failing_calls.h"
#include "common/folder_holder.h"
#include "common/plugin_fixture.h"

namespace {

using Lines = std::vector<std::pair<uint32_t, std::string>>;

const Lines kStartUp = {
    {host::kColourStartUp, "Loading config ..."},
    {host::kColourStartUp, "Loading database ..."},
    {host::kColourCount, "Database loaded (0 users)"},
    {host::kColourStartUp, "Loading trivia questions ..."},
    {host::kColourCount, "Trivia loaded (1 questions)"},
    {host::kColourStartUp, "Thank you for using Quizlark by Torvane!"},
    {host::kColourNotice, "If you are connected to Battle.net, you should rejoin the channel now"},
};

// `first`, then the usual start-up lines.
Lines StartUpAfter(const Lines& first) {
  Lines lines = first;
  lines.insert(lines.end(), kStartUp.begin(), kStartUp.end());
  return lines;
}

Lines SharedWith(pid_t holder) {
  return {{host::kColourError,
           "another Quizlark uses this folder: each overwrites the other's scores (process " +
               std::to_string(holder) + ")"}};
}

// True when a second start in this process would take the folder's lock.
bool FolderIsFree() {
  data::FolderLock lock;
  const bool free = data::LockFolder("", &lock) == data::FolderLockResult::kLocked;
  data::ReleaseFolder(&lock);
  return free;
}

class SharedFolderTest : public PluginTest {
 protected:
  void SetUp() override {
    PluginTest::SetUp();
    WriteFile("quizlark.cfg", "name=Lobby\r\n");
    WriteFile("triviaquestions.txt", "What is the capital of France?*Paris\r\n");
    WriteFile("triviausers.txt", "");
  }

  void TearDown() override {
    failingcalls::FailLocking(false);
    PluginTest::TearDown();
  }

  static Lines Console() {
    Lines lines;
    for (const auto& line : hostkit::Recorded().console)
      lines.push_back({line.colour, line.message});
    return lines;
  }

  // Loads the plug-in into the channel with the game on; its start-up lines.
  static Lines LoadAndStart() {
    EXPECT_TRUE(hostkit::Load());
    const Lines startUp = Console();
    hostkit::EnterChannel("Lobby");
    hostkit::SetEcho("Lobby");
    hostkit::Command("trivia on");
    return startUp;
  }

  // Ann answers the next question correctly; the console lines of her answer.
  static Lines AnswerNextQuestion() {
    int64_t due = 0;
    EXPECT_TRUE(PlatformNextExpiry(&due));
    hostkit::Advance(due - hostkit::NowMs());
    EXPECT_TRUE(Sent("/me Q: What is the capital of France?"));
    hostkit::ClearRecording();
    hostkit::Talk("Ann", "paris");
    return Console();
  }

  // Ann's score as the users file holds it; -1 when she is not there.
  static int AnnsSavedScore() {
    int level = 0, score = -1;
    sscanf(ReadFile("triviausers.txt").c_str(), "Ann %d %d", &level, &score);
    return score;
  }
};

// Alone before the first hint, each answer is worth 3 points.
constexpr int kPointsPerAnswer = 3;

TEST_F(SharedFolderTest, AnotherProcessHoldingTheFolderByAnyPathIsNamedAtLoadAndAtEachSave) {
  ASSERT_EQ(symlink(directory_.path().c_str(), "alias"), 0);
  for (const std::string& path :
       {std::string(""), std::string("./"), directory_.path(), directory_.path() + "/alias"}) {
    SCOPED_TRACE(path);
    WriteFile("triviausers.txt", "");
    FolderHolder other(path);
    ASSERT_TRUE(other.took());
    EXPECT_EQ(LoadAndStart(), StartUpAfter(SharedWith(other.pid())));
    for (int answer = 1; answer <= 2; ++answer) {
      EXPECT_EQ(AnswerNextQuestion(), SharedWith(other.pid()));
      EXPECT_EQ(AnnsSavedScore(), answer * kPointsPerAnswer);
    }
    hostkit::Unload();
  }
}

TEST_F(SharedFolderTest, TwoPluginsOnOneFolderAndTheFirstKilled) {
  FolderHolder first([] { return hostkit::Load(); });
  ASSERT_TRUE(first.took());
  EXPECT_EQ(ReadFile(data::kFolderLockFile), std::to_string(first.pid()) + "\r\n");
  EXPECT_EQ(LoadAndStart(), StartUpAfter(SharedWith(first.pid())));
  EXPECT_EQ(AnswerNextQuestion(), SharedWith(first.pid()));
  EXPECT_EQ(AnnsSavedScore(), kPointsPerAnswer);

  // The first bot's lock goes with it: the next save takes it, silently.
  first.Kill();
  EXPECT_EQ(AnswerNextQuestion(), Lines());
  EXPECT_EQ(AnnsSavedScore(), 2 * kPointsPerAnswer);
  EXPECT_EQ(ReadFile(data::kFolderLockFile), std::to_string(getpid()) + "\r\n");
  FolderHolder third("");
  EXPECT_FALSE(third.took());
  EXPECT_EQ(AnswerNextQuestion(), Lines());
}

TEST_F(SharedFolderTest, HeldWhileLoadedAndFreeAfterUnload) {
  EXPECT_EQ(LoadAndStart(), kStartUp);
  {
    FolderHolder second("");
    EXPECT_FALSE(second.took());
  }
  // A save leaves the lock as it was, held once.
  EXPECT_EQ(AnswerNextQuestion(), Lines());
  EXPECT_EQ(AnswerNextQuestion(), Lines());
  hostkit::Unload();
  FolderHolder afterUnload("");
  EXPECT_TRUE(afterUnload.took());
}

// A host that took the folder's lock itself is the one bot there: the
// plug-in inside it sees its own process as the holder and says nothing,
// and leaves the host's lock alone at unload.
TEST_F(SharedFolderTest, TheOwnHostHoldingTheFolderIsSilent) {
  data::FolderLock hostLock;
  ASSERT_EQ(data::LockFolder(directory_.path().c_str(), &hostLock),
            data::FolderLockResult::kLocked);
  EXPECT_EQ(LoadAndStart(), kStartUp);
  EXPECT_EQ(AnswerNextQuestion(), Lines());
  EXPECT_EQ(AnnsSavedScore(), kPointsPerAnswer);
  hostkit::Unload();
  EXPECT_FALSE(FolderIsFree());
  data::ReleaseFolder(&hostLock);
  EXPECT_TRUE(FolderIsFree());
}

TEST_F(SharedFolderTest, WhenTheFolderCannotBeLockedOneLineAtLoadAndTheGameGoesOn) {
  struct Case {
    const char* what;
    std::function<void()> arrange;
    Lines atLoad;
  } cases[] = {
      {"a file system without locks",
       [] { failingcalls::FailLocking(true); },
       {{host::kColourNotice,
         "The file system of this folder has no locks: a second Quizlark on it would go "
         "unnoticed"}}},
      {"a lock file that cannot be created",

       [] {
         ASSERT_TRUE(remove(data::kFolderLockFile) == 0 && mkdir(data::kFolderLockFile, 0777) == 0);
       },
       {{host::kColourNotice, "Could not create quizlark.lock"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFile("triviausers.txt", "");
    c.arrange();
    EXPECT_EQ(LoadAndStart(), StartUpAfter(c.atLoad));
    EXPECT_EQ(AnswerNextQuestion(), Lines());
    EXPECT_EQ(AnswerNextQuestion(), Lines());
    EXPECT_EQ(AnnsSavedScore(), 2 * kPointsPerAnswer);
    hostkit::Unload();
    failingcalls::FailLocking(false);
  }
}

}  // namespace
