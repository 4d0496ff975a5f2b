// A month in one channel: thirty days of virtual time with bots who come and
// go, answer right and wrong, vote to skip and ask for scores and ranks,
// moderators who skip and peek, and a local user who switches modes, while
// the server lags and the host reconnects now and then. Throughout: while
// the game is continuous and the server echoes, a question is asked every
// few minutes; after warm-up the heap stays flat; the users file always
// loads and holds every player; no line exceeds its bound; no save fails.
#include <malloc.h>
#if defined(__SANITIZE_ADDRESS__)
// Part of the sanitizer runtime's public interface; not every compiler ships its header.
extern "C" size_t __sanitizer_get_current_allocated_bytes(void);
#endif

#include <algorithm>
#include <iterator>
#include <map>
#include <random>
#include <set>

#include "common/plugin_fixture.h"
#include "saved_players.h"

namespace {

constexpr int64_t kSecond = 1000, kMinute = 60 * kSecond, kHour = 60 * kMinute, kDay = 24 * kHour;
constexpr int kSoakDays = 30, kWarmUpDays = 2;
// The longest cycle, a question nobody answers, asks again after 66 s; a
// resumed or restarted game after at most one more step.
constexpr int64_t kLongestQuietMs = 3 * kMinute;
constexpr size_t kHeapGrowthLimit = 64 * 1024;
constexpr int kBots = 60, kModerators = 4, kQuestions = 300;
constexpr size_t kChatLineMax = 255, kConsoleLineMax = 511;

const char* const kChatter[] = {"hi all", "no idea", "42",   "trivia?",
                                "brb",    "lol",     "Lyon", "paris!!"};
const char* const kQueries[] = {".score", ".rank", ".rank 1", ".rank 3", ".score Bot05", ".skip"};
const char* const kModes[] = {"on",   "on",     "on", "on",
                              "auto", "random", "off"};  // mostly continuous

std::string BotName(int k) {
  char name[16];
  snprintf(name, sizeof name, "Bot%02d", k);
  return name;
}

// Question k asks for 3k + 1. The bots know seven answers in ten; the other
// questions time out, or are skipped.
bool Known(int question) { return question % 10 < 7; }

// What happened in the month, for the record.
struct Tally {
  int asked = 0, answered = 0, timedOut = 0, skipped = 0;
  int modeChanges = 0, lags = 0, reconnects = 0;
  int64_t continuousMs = 0;  // with the server echoing: the time the stall check covers
};

class SoakTest : public ChannelTest {
 protected:
  void SetUp() override {
    ChannelTest::SetUp();
    std::string questions;
    for (int k = 1; k <= kQuestions; ++k) {
      const std::string question =
          "Soak question " + std::to_string(k) + ": three times it, plus one?";
      questions += question + "*" + std::to_string(3 * k + 1) + "\r\n";
      if (Known(k)) answers_[question] = std::to_string(3 * k + 1);
    }
    WriteFile("triviaquestions.txt", questions);
    std::vector<data::PlayerLine> moderators(kModerators);
    for (int k = 0; k < kModerators; ++k) {
      snprintf(moderators[k].name, sizeof moderators[k].name, "%s", BotName(k + 1).c_str());
      moderators[k].level = 2;
      moderators[k].score = uint32_t(10 * k);
      players_.insert(moderators[k].name);
    }
    WriteFile(data::kUsersFile, UsersFileText(moderators));
    hostkit::Unload();
    Load();
    hostkit::EnterChannel(kAccount);
    for (int k = 1; k <= kBots; k += 2) present_.push_back(BotName(k));
    hostkit::SetChatObserver([this](const std::string& line) { Watch(line); });
  }

  // Every chat line the plug-in sends, as the bots and the server see it.
  void Watch(const std::string& line) {
    static const std::string kAsk = "/me Q: ", kWelcome = "/me Welcome aboard, ";
    oversized_ += line.size() > kChatLineMax;
    if (lagging_ && line.compare(0, 4, "/me ") == 0) lateEchoes_.push_back(line.substr(4));
    if (line.compare(0, kAsk.size(), kAsk) == 0) {
      const auto known = answers_.find(line.substr(kAsk.size()));
      openAnswer_ = known == answers_.end() ? "" : known->second;
      lastProgressMs_ = hostkit::NowMs();
      ++tally_.asked;
    } else if (line.find("The answer was: ") != std::string::npos) {
      openAnswer_.clear();
      tally_.answered += line.find(" (Points: ") != std::string::npos;
      tally_.timedOut += line.compare(0, 14, "/me Time's up!") == 0;
      tally_.skipped += line.compare(0, 21, "/me Question skipped!") == 0;
    }
    if (line.compare(0, kWelcome.size(), kWelcome) == 0)
      players_.insert(line.substr(kWelcome.size(), line.find('!') - kWelcome.size()));
  }

  const std::string& SomeoneHere() { return present_[chance_() % present_.size()]; }
  bool Chance(double p) { return std::uniform_real_distribution<double>(0, 1)(chance_) < p; }

  void SetMode(const char* mode) {
    hostkit::Command(std::string("trivia ") + mode);
    continuous_ = strcmp(mode, "on") == 0;
    lastProgressMs_ = hostkit::NowMs();
    ++tally_.modeChanges;
  }

  void JoinOrLeave(const std::string& bot) {
    const auto here = std::find(present_.begin(), present_.end(), bot);
    if (here == present_.end()) {
      present_.push_back(bot);
      hostkit::Join(bot);
    } else if (present_.size() > 2) {
      present_.erase(here);
      hostkit::Packet(bnet::kChatEvent, bnet::ChatEvent(bnet::kLeave, bot, ""));
    }
  }

  // The server holds its echoes back for a while, then delivers them late.
  void Lag() {
    if (!lagging_) {
      lagging_ = true;
      hostkit::SetEcho("");
      lagEndsMs_ = hostkit::NowMs() + 30 * kSecond + int64_t(chance_() % (5 * kMinute));
      ++tally_.lags;
      return;
    }
    if (hostkit::NowMs() < lagEndsMs_) return;
    lagging_ = false;
    hostkit::SetEcho(kAccount);
    for (const std::string& echo : lateEchoes_)
      hostkit::QueuePacket(bnet::kChatEvent,
                           bnet::ChatEvent(bnet::kEmote, kAccount, bnet::FoldBlanks(echo)));
    lateEchoes_.clear();
    lastProgressMs_ = hostkit::NowMs();
  }

  void Reconnect() {
    hostkit::EnterChat(kAccount);
    hostkit::EnterChannel(kAccount);
    lastProgressMs_ = hostkit::NowMs();
    ++tally_.reconnects;
  }

  // One moment of channel life.
  void Step() {
    if (!openAnswer_.empty() && Chance(0.2)) hostkit::Talk(SomeoneHere(), openAnswer_);
    if (Chance(0.3)) hostkit::Talk(SomeoneHere(), kChatter[chance_() % std::size(kChatter)]);
    if (Chance(0.02)) hostkit::Talk(SomeoneHere(), kQueries[chance_() % std::size(kQueries)]);
    if (Chance(0.003))
      hostkit::Talk(BotName(1 + int(chance_() % kModerators)), Chance(0.5) ? ".skip" : ".answer");
    if (Chance(0.01)) JoinOrLeave(BotName(1 + int(chance_() % kBots)));
    if (Chance(0.0005)) SetMode(kModes[chance_() % std::size(kModes)]);
    if (Chance(0.0002)) Reconnect();
    if (lagging_ || Chance(0.0003)) Lag();
    if (Chance(0.02)) hostkit::Packet(bnet::kPing, bnet::Ping(uint32_t(chance_())));
  }

  // What the host's console shows, checked and then forgotten.
  void CheckConsole() {
    for (const auto& line : hostkit::Recorded().console) {
      oversized_ += line.line.size() > kConsoleLineMax;
      failedSaves_ += line.message == "Could not save triviausers.txt";
    }
    hostkit::ClearRecording();
  }

  void ExpectUsersFileLoads() {
    std::vector<data::PlayerLine> file;
    ASSERT_TRUE(ReadSavedPlayers(data::kUsersFile, &file)) << ReadFile(data::kUsersFile);
    std::set<std::string> names;
    for (const data::PlayerLine& player : file) names.insert(player.name);
    ASSERT_EQ(names, players_);
  }

  // Bytes allocated and not yet freed; the sanitizers keep a heap of their own.
  static size_t HeapInUse() {
#if defined(__SANITIZE_ADDRESS__)
    return __sanitizer_get_current_allocated_bytes();
#else
    const struct mallinfo2 heap = mallinfo2();
    return heap.uordblks + heap.hblkhd;
#endif
  }

  std::mt19937 chance_{20260101};
  std::map<std::string, std::string> answers_;  // of the questions the bots know
  std::set<std::string> players_;               // everyone who should be in the file
  std::vector<std::string> present_;
  std::string openAnswer_;  // empty: no question open, or one nobody knows
  std::vector<std::string> lateEchoes_;
  bool continuous_ = false, lagging_ = false;
  int64_t lagEndsMs_ = 0, lastProgressMs_ = 0;
  int oversized_ = 0, failedSaves_ = 0;
  Tally tally_;
};

TEST_F(SoakTest, AMonthOfPlayNeverStallsNeverGrowsAndAlwaysSaves) {
  SetMode("on");
  size_t heapAfterWarmUp = 0, largestGrowth = 0;
  int64_t nextHour = kHour;
  for (int day = 1; day <= kSoakDays; ++day) {
    while (hostkit::NowMs() < day * kDay) {
      const int64_t step = kSecond + int64_t(chance_() % (20 * kSecond));
      hostkit::Advance(step);
      if (continuous_ && !lagging_) {
        ASSERT_LE(hostkit::NowMs() - lastProgressMs_, kLongestQuietMs) << "stalled on day " << day;
        tally_.continuousMs += step;
      }
      Step();
      CheckConsole();
      if (hostkit::NowMs() >= nextHour) {
        ExpectUsersFileLoads();
        nextHour += kHour;
      }
    }
    const size_t heap = HeapInUse();
    if (day == kWarmUpDays) heapAfterWarmUp = heap;
    if (day > kWarmUpDays && heap > heapAfterWarmUp)
      largestGrowth = std::max(largestGrowth, heap - heapAfterWarmUp);
  }
  EXPECT_LE(largestGrowth, kHeapGrowthLimit);
  EXPECT_EQ(oversized_, 0);
  EXPECT_EQ(failedSaves_, 0);

  hostkit::Unload();
  Load();
  EXPECT_THAT(ConsoleMessages(), ::testing::Contains("Database loaded (" +
                                                     std::to_string(players_.size()) + " users)"));
  printf(
      "%d days: %d questions asked, %d answered, %d timed out, %d skipped; %d mode changes, %d "
      "lags, "
      "%d reconnects; %.1f days continuous with the server echoing; %zu players; heap %zu bytes "
      "after "
      "warm-up, largest growth since %zu bytes\n",
      kSoakDays, tally_.asked, tally_.answered, tally_.timedOut, tally_.skipped, tally_.modeChanges,
      tally_.lags, tally_.reconnects, double(tally_.continuousMs) / kDay, players_.size(),
      heapAfterWarmUp, largestGrowth);
}

}  // namespace
