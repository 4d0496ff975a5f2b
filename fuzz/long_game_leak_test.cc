// A long game under LeakSanitizer: a day of virtual time in which several
// players answer, guess wrong, ask for scores and ranks, vote to skip and
// join, while the mode changes every three hours and the plug-in is
// reloaded at midday. Every hour the heap is searched for blocks nobody
// points to any more; after each unload the plug-in must be gone from the
// process and nothing it allocated may be left behind.
#include <dlfcn.h>
#include <sanitizer/lsan_interface.h>

#include <map>
#include <random>

#include "common/plugin_fixture.h"

namespace {

constexpr int kHours = 24;
constexpr int kSecondsPerHour = 3600;
constexpr int kHoursPerMode = 3;
constexpr int kQuestions = 30;
constexpr char kAccount[] = "Lobby";
constexpr char kAsk[] = "/me Q: ";

const char* const kPlayers[] = {"Ann", "Bob", "Cid#Azeroth", "Dee@USWest", "Mod"};
const char* const kCommands[] = {".score",     ".rank", ".rank 1", ".rank 2",
                                 ".score Ann", ".skip", ".answer"};
const char* const kModes[] = {"trivia on", "trivia random", "trivia auto", "trivia off"};

template <typename T, size_t N>
constexpr size_t CountOf(T (&)[N]) {
  return N;
}

class LongGameTest : public PluginTest {
 protected:
  void SetUp() override {
    PluginTest::SetUp();
    WriteFile("quizlark.cfg", std::string("name=") + kAccount + "\r\n");
    WriteFile("triviausers.txt", "Mod 2 0 0\r\n");
    std::string questions;
    for (int n = 1; n <= kQuestions; ++n) {
      const std::string question = "Which word is number " + std::to_string(n) + " of the list?";
      answers_[question] = "word" + std::to_string(n);
      questions += question + "*" + answers_[question] + "\r\n";
    }
    WriteFile("triviaquestions.txt", questions);
    hostkit::SetChatObserver([this](const std::string& line) { Observe(line); });
    StartHost();
  }

  void StartHost() {
    Load();
    hostkit::EnterChannel(kAccount);
    hostkit::SetEcho(kAccount);
  }

  // The players know the answer to three questions in four.
  void Observe(const std::string& line) {
    if (line.compare(0, sizeof kAsk - 1, kAsk) == 0) {
      open_ = Chance(4) ? "" : answers_[line.substr(sizeof kAsk - 1)];
      ++asked_;
    } else if (line.find("The answer was:") != std::string::npos) {
      open_.clear();
      answered_ += line.find("(Points:") != std::string::npos;
      timedOut_ += line.find("Time's up!") != std::string::npos;
    }
  }

  bool Chance(uint32_t oneIn) { return random_() % oneIn == 0; }

  template <size_t N>
  const char* AnyOf(const char* const (&table)[N]) {
    return table[random_() % N];
  }

  // One second in the channel.
  void PlayOneSecond() {
    for (const char* player : kPlayers) {
      if (!open_.empty() && Chance(40))
        hostkit::Talk(player, open_);
      else if (Chance(90))
        hostkit::Talk(player, "is it " + std::to_string(random_() % 100) + "?");
      if (Chance(400)) hostkit::Talk(player, AnyOf(kCommands));
    }
    if (Chance(600)) hostkit::Join(AnyOf(kPlayers));
    if (Chance(900)) hostkit::Talk(AnyOf(kPlayers), "trivia?");
    if (Chance(120)) hostkit::Packet(bnet::kPing, bnet::Ping(1));
    hostkit::Advance(1000);
  }

  static void ExpectNothingUnreachable(const std::string& when) {
    EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0) << when;
  }

  static void UnloadAndExpectNothingLeft() {
    hostkit::Unload();
    void* stillMapped = dlopen(hostkit::DefaultPluginPath().c_str(), RTLD_NOW | RTLD_NOLOAD);
    EXPECT_EQ(stillMapped, nullptr) << "the plug-in stays in the process after unload";
    if (stillMapped) dlclose(stillMapped);
    ExpectNothingUnreachable("after unload");
  }

  std::mt19937 random_{20260101};
  std::map<std::string, std::string> answers_;
  std::string open_;
  int asked_ = 0, answered_ = 0, timedOut_ = 0;
};

TEST_F(LongGameTest, ADayOfPlayLeavesNothingUnreachableAndUnloadFreesEverything) {
  for (int hour = 0; hour < kHours; ++hour) {
    if (hour == kHours / 2) {
      UnloadAndExpectNothingLeft();
      StartHost();
    }
    if (hour % kHoursPerMode == 0) hostkit::Command(kModes[hour / kHoursPerMode % CountOf(kModes)]);
    for (int second = 0; second < kSecondsPerHour; ++second) PlayOneSecond();
    ExpectNothingUnreachable("after hour " + std::to_string(hour + 1));
    hostkit::ClearRecording();
  }
  UnloadAndExpectNothingLeft();
  // The day was really played: many questions, most of them answered.
  EXPECT_GT(asked_, 1000);
  EXPECT_GT(answered_, asked_ / 2);
  EXPECT_GT(timedOut_, 100);
}

}  // namespace
