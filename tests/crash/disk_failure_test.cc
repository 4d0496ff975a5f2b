// Saves that fail for real: a disk that is full, a file size limit reached
// half-way through the file, a directory that cannot be written, and a swap
// that is refused. Each time the previous users file stays byte for byte as
// it was, no new file is left behind, the console says so, the game goes on,
// and the next save once the fault is gone holds every answer since.
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <functional>

#include "1_platform/platform_control.h"
#include "common/failing_calls.h"
#include "common/plugin_fixture.h"
#include "saved_players.h"

namespace {

constexpr char kSaveFailure[] = "Could not save triviausers.txt";
constexpr int kPlayers = 40;
constexpr uid_t kNobody = 65534;

// Breaks saving until it is mended.
struct Fault {
  const char* name;
  std::function<void()> inflict;
  std::function<void()> mend;
};

std::string Players() {
  std::vector<data::PlayerLine> players(kPlayers);
  for (int k = 0; k < kPlayers; ++k) {
    snprintf(players[k].name, sizeof players[k].name, "Player%02d", k);
    players[k].level = 1;
    players[k].score = uint32_t(100 + k);
    players[k].lastAnswerTime = 0;
  }
  return UsersFileText(players);
}

rlimit savedFileSizeLimit;
sighandler_t savedFileSizeHandler;
bool droppedRoot = false;

const Fault kFaults[] = {
    {"the disk is full (ENOSPC)", [] { failingcalls::FillDisk(true); },
     [] { failingcalls::FillDisk(false); }},
    {"the file size limit is reached half-way (EFBIG)",
     [] {
       getrlimit(RLIMIT_FSIZE, &savedFileSizeLimit);
       savedFileSizeHandler = signal(SIGXFSZ, SIG_IGN);
       const rlimit half = {Players().size() / 2, savedFileSizeLimit.rlim_max};
       ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &half), 0);
     },
     [] {
       setrlimit(RLIMIT_FSIZE, &savedFileSizeLimit);
       signal(SIGXFSZ, savedFileSizeHandler);
     }},
    {"the directory cannot be written (EACCES)",
     [] {
       ASSERT_EQ(chmod(".", 0555), 0);
       // Root writes anyway; an unprivileged user is what actually fails.
       droppedRoot = geteuid() == 0;
       if (droppedRoot) {
         ASSERT_EQ(seteuid(kNobody), 0);
       }
     },
     [] {
       if (droppedRoot) {
         ASSERT_EQ(seteuid(0), 0);
       }
       ASSERT_EQ(chmod(".", 0700), 0);
     }},
    {"the swap is refused", [] { failingcalls::FailFileReplace(true); },
     [] { failingcalls::FailFileReplace(false); }},
};

class DiskFailureTest : public ChannelTest {
 protected:
  static uint32_t ScoreOf(const std::string& name) {
    std::vector<data::PlayerLine> players;
    EXPECT_TRUE(ReadSavedPlayers(data::kUsersFile, &players));
    for (const data::PlayerLine& player : players)
      if (name == player.name) return player.score;
    return 0;
  }

  static int SaveFailures() {
    int failures = 0;
    for (const auto& line : hostkit::Recorded().console)
      failures += line.message == kSaveFailure && line.colour == 4;
    return failures;
  }

  // A correct answer from Player07 to the question asked next.
  static void AnswerNextQuestion() {
    hostkit::ClearRecording();
    int64_t due;
    ASSERT_TRUE(PlatformNextExpiry(&due));
    hostkit::Advance(due - hostkit::NowMs());
    ASSERT_TRUE(Sent(std::string("/me Q: ") + kQuestion));
    hostkit::Talk("Player07", "Paris");
  }
};

TEST_F(DiskFailureTest, AFailedSaveKeepsThePreviousFileAndTheNextSaveCatchesUp) {
  ASSERT_EQ(access("/dev/full", W_OK), 0);
  for (const Fault& fault : kFaults) {
    SCOPED_TRACE(fault.name);
    const std::string previous = Players();
    WriteFile(data::kUsersFile, previous);
    hostkit::Unload();
    Load();
    hostkit::EnterChannel(kAccount);
    hostkit::Command("trivia on");

    fault.inflict();
    AnswerNextQuestion();
    fault.mend();
    EXPECT_EQ(ReadFile(data::kUsersFile), previous);
    EXPECT_FALSE(FileExists(kNewUsersFile));
    EXPECT_EQ(SaveFailures(), 1);

    AnswerNextQuestion();
    EXPECT_EQ(SaveFailures(), 0);
    EXPECT_FALSE(FileExists(kNewUsersFile));
    EXPECT_EQ(ScoreOf("Player07"), 107u + 3 + 3);  // both answers, alone before the first hint
  }
}

}  // namespace
