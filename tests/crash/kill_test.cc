// Crash safety of the users file, for real: the kill driver saves after
// every answer, and is killed with SIGKILL at random moments. After every
// kill the file must load and hold the players exactly as they were before
// or after the last answer: never torn, never empty. Each trial restarts the
// driver on what the last one left, as a host restarted after a crash does.
#include <gtest/gtest.h>
#include <inttypes.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <random>
#include <string>
#include <vector>

#include "1_platform/platform_control.h"
#include "2_data/text.h"
#include "common/scratch_directory.h"
#include "saved_players.h"

namespace {

constexpr int kTrials = 200;
constexpr int kPlayersAtStart = 50, kPlayerPool = 500;
constexpr int kQuestions = 20;
constexpr int64_t kMaxKillDelayUs = 20000;  // after the driver reports that it plays
constexpr int64_t kReadyTimeoutUs = 10000000;

int64_t MonotonicUs() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return int64_t(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
}

// A running kill driver and the lines it has reported so far.
class Driver {
 public:
  Driver(const std::string& directory, unsigned seed) {
    int fds[2];
    if (pipe(fds) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      dup2(fds[1], STDOUT_FILENO);
      close(fds[0]);
      close(fds[1]);
      const std::string seedText = std::to_string(seed), players = std::to_string(kPlayerPool);
      if (chdir(directory.c_str()) == 0)
        execl(KILL_DRIVER_PATH, KILL_DRIVER_PATH, seedText.c_str(), players.c_str(), nullptr);
      _exit(127);
    }
    close(fds[1]);
    out_ = fds[0];
  }

  ~Driver() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (out_ >= 0) close(out_);
  }

  // Waits until the driver reports that it plays; false when it does not.
  bool AwaitReady() {
    const int64_t deadline = MonotonicUs() + kReadyTimeoutUs;
    while (output_.find('\n') == std::string::npos && ReadSome(deadline)) {
    }
    return output_.compare(0, 6, "ready\n") == 0;
  }

  // Reads what the driver writes until `deadlineUs` or the end of its output.
  void ReadUntil(int64_t deadlineUs) {
    while (ReadSome(deadlineUs)) {
    }
  }

  // Kills the driver and collects the rest of its output; true when the
  // kill is what ended it.
  bool Kill() {
    kill(pid_, SIGKILL);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    ReadUntil(MonotonicUs() + 1000000);
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
  }

  // The answers reported after "ready", one "name score lastAnswerTime" each.
  std::vector<std::string> Answers() const {
    std::vector<std::string> answers;
    size_t at = output_.find('\n') + 1;
    for (size_t end; (end = output_.find('\n', at)) != std::string::npos; at = end + 1)
      answers.push_back(output_.substr(at, end - at));
    return answers;
  }

  bool Started() const { return pid_ > 0 && out_ >= 0; }

 private:
  // Reads what has come by `deadlineUs`; false at the deadline or the end.
  bool ReadSome(int64_t deadlineUs) {
    const int64_t left = deadlineUs - MonotonicUs();
    pollfd ready = {out_, POLLIN, 0};
    if (left <= 0 || poll(&ready, 1, int((left + 999) / 1000)) <= 0) return false;
    char buffer[65536];
    const ssize_t got = read(out_, buffer, sizeof buffer);
    if (got <= 0) return false;
    output_.append(buffer, size_t(got));
    return true;
  }

  pid_t pid_ = -1;
  int out_ = -1;
  std::string output_;
};

// The players as the plug-in holds them, which is the order a save writes.
class Board {
 public:
  // A load puts the file's lines in reverse order.
  explicit Board(std::vector<data::PlayerLine> file) : players_(file.rbegin(), file.rend()) {}

  // Applies a reported answer; false when the report cannot be read.
  bool Apply(const std::string& answer) {
    data::PlayerLine line = data::PlayerLine();
    char name[sizeof line.name];
    if (sscanf(answer.c_str(), "%63s %" SCNu32 " %" SCNu64, name, &line.score,
               &line.lastAnswerTime) != 3)
      return false;
    for (data::PlayerLine& player : players_) {
      if (!data::EqualsIgnoreCase(player.name, name)) continue;
      player.score = line.score;
      player.lastAnswerTime = line.lastAnswerTime;
      return true;
    }
    snprintf(line.name, sizeof line.name, "%s", name);
    line.level = 1;  // a new player, at the front
    players_.insert(players_.begin(), line);
    return true;
  }

  std::string Text() const { return UsersFileText(players_); }
  size_t Size() const { return players_.size(); }

 private:
  std::vector<data::PlayerLine> players_;
};

// Where in a save the kills landed, for the record.
struct KillTally {
  int answers = 0;
  int beforeAnySave = 0, afterTheSwap = 0;  // the file as after the last answer
  int beforeTheNewFile = 0, newFileEmpty = 0, newFilePartial = 0, newFileWhole = 0;

  void Count(int saved, bool asAfter, const std::string& newFile, size_t wholeSize) {
    answers += saved;
    if (saved == 0)
      ++beforeAnySave;
    else if (asAfter)
      ++afterTheSwap;
    else if (!FileExists(kNewUsersFile))
      ++beforeTheNewFile;
    else if (newFile.empty())
      ++newFileEmpty;
    else if (newFile.size() < wholeSize)
      ++newFilePartial;
    else
      ++newFileWhole;
  }
};

class KillTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteFile("quizlark.cfg", "name=Lobby\r\n");
    std::string questions;
    for (int k = 1; k <= kQuestions; ++k)
      questions +=
          "What is " + std::to_string(k) + " times seven?*" + std::to_string(7 * k) + "\r\n";
    WriteFile("triviaquestions.txt", questions);
    std::vector<data::PlayerLine> players(kPlayersAtStart);
    for (int k = 0; k < kPlayersAtStart; ++k) {
      snprintf(players[k].name, sizeof players[k].name, "Player%03d", k + 1);
      players[k].level = k % 10 == 0 ? 2 : 1;
      players[k].score = uint32_t(k * 37);
      players[k].lastAnswerTime = kVirtualClockStart - uint64_t(k) * 10000000;
    }
    WriteFile(data::kUsersFile, UsersFileText(players));
  }

  ScratchDirectory directory_;  // also the working directory of the drivers
};

TEST_F(KillTest, EveryKillLeavesTheUsersFileAsItWasBeforeOrAfterTheLastAnswer) {
  std::mt19937 chance(20260101);
  KillTally tally;
  size_t players = 0;
  for (int trial = 1; trial <= kTrials; ++trial) {
    SCOPED_TRACE("trial " + std::to_string(trial));
    std::vector<data::PlayerLine> start;
    ASSERT_TRUE(ReadSavedPlayers(data::kUsersFile, &start)) << ReadFile(data::kUsersFile);
    Board board(start);
    std::string before = ReadFile(data::kUsersFile), after = before;

    Driver driver(directory_.path(), unsigned(trial));
    ASSERT_TRUE(driver.Started());
    ASSERT_TRUE(driver.AwaitReady());
    driver.ReadUntil(MonotonicUs() + int64_t(chance() % (kMaxKillDelayUs + 1)));
    ASSERT_TRUE(driver.Kill()) << "the driver ended before it was killed";

    for (const std::string& answer : driver.Answers()) {
      before = after;
      ASSERT_TRUE(board.Apply(answer)) << answer;
      after = board.Text();
    }
    const std::string found = ReadFile(data::kUsersFile);
    ASSERT_TRUE(found == after || found == before)
        << found.size() << " bytes found, " << before.size() << " before the last answer, "
        << after.size() << " after it:\n"
        << found.substr(0, 512);
    tally.Count(int(driver.Answers().size()), found == after, ReadFile(kNewUsersFile),
                after.size());
    players = board.Size();
  }
  printf(
      "%d kills, none lost data; %d answers saved, %zu players at the end. The kills came: "
      "%d before any save, %d after a swap, and in the middle of a save %d before its new file "
      "was made, %d with it empty, %d with it partly written, %d with it whole but not swapped\n",
      kTrials, tally.answers, players, tally.beforeAnySave, tally.afterTheSwap,
      tally.beforeTheNewFile, tally.newFileEmpty, tally.newFilePartial, tally.newFileWhole);
}

}  // namespace
