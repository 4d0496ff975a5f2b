/*
 * Simulates players who chat, ask for games and answer questions. Lines from the plug-in's account
 * update the shared question state, and the bots react by scheduling what they will say a few
 * seconds later. State that may have changed meanwhile is checked again when the moment comes. All
 * chance draws on one seeded generator, so adding or reordering a draw changes everything after
 * it.
 */
#include "bots.h"

#include "2_data/text.h"
#include "bnet/account_names.h"
#include "host_kit.h"
#include "text.h"

namespace {

constexpr const char* kNames[] = {"Ann", "Bob", "Cid", "Dee", "Eve", "Flo",
                                  "Gus", "Hal", "Ivy", "Jax", "Kim", "Lou"};
static_assert(sizeof kNames / sizeof *kNames >= kMaxBots, "a name for every bot");

// The chance to answer after 0, 1, 2 and 3 hints, for the best player.
constexpr double kAnswerChance[] = {0.11, 0.24, 0.44, 0.66};
constexpr double kWrongChance = 0.15;
constexpr double kLowerCaseChance = 0.6;
constexpr double kChatChance = 0.35;         // each time a bot wakes during a game
constexpr double kAskForScoreChance = 0.25;  // after winning
constexpr double kCheerChance = 0.3;         // for another's win
constexpr int64_t kQuietMs = 40000;          // without a line from the plug-in: ask for a game
constexpr int64_t kAskAgainMs = 60000;       // after the last request, if nothing came of it

// None of these holds "trivia", so small talk does not ask for a game.
const std::vector<const char*> kChatter = {"hi all",
                                           "lol",
                                           "this is fun",
                                           "brb",
                                           "back",
                                           "that one was hard",
                                           "who is winning?",
                                           "haha",
                                           "hmm",
                                           "good game everyone",
                                           "nice channel",
                                           "I knew that one"};
// Shorter than 25 characters and holding "trivia": they start a game.
const std::vector<const char*> kAskForGame = {"trivia?", "anyone up for trivia?", "trivia time!",
                                              "more trivia pls", "trivia anyone?"};
const std::vector<const char*> kCheers = {"nice one", "gg", "wow, fast", "how did you know that",
                                          "nice"};
// "{}" stands for the guess; some of these carry too many extra letters to count.
const std::vector<const char*> kForms = {"{}",     "{}",     "{}",        "{}!",        "{}?",
                                         "its {}", "{} lol", "is it {}?", "i think {}", "maybe {}"};

std::string Lower(std::string text) {
  for (char& c : text) c = data::FoldLower(c);
  return text;
}

}  // namespace

// Both times start far enough in the past for the first bot that wakes to ask for a game at once.
// Skills run from 0.4 to just under 0.9.
Bots::Bots(int count, uint32_t seed, Server& server, Scheduler& scheduler, AnswerBook book)
    : server_(server),
      scheduler_(scheduler),
      book_(std::move(book)),
      random_(seed),
      lastGameLineMs_(hostkit::NowMs() - kQuietMs),
      lastAskMs_(hostkit::NowMs() - kAskAgainMs) {
  for (int i = 0; i < count && i < kMaxBots; ++i)
    bots_.push_back({kNames[i], 0.4 + 0.5 * Uniform()});
  // The callback holds `this`, as do the scheduled ones, so the object must stay where it is for
  // as long as they can run.
  server_.WatchChannel(
      [this](const std::string& user, const std::string& text) { OnChannelLine(user, text); });
}

// Bots join 1.5 to 3.5 seconds apart, beginning after one second. Each starts its own chain of
// Chat calls once it has joined.
void Bots::Start() {
  int64_t at = hostkit::NowMs() + 1000;
  for (size_t bot = 0; bot < bots_.size(); ++bot) {
    scheduler_.At(at, [this, bot] {
      (void)server_.Join(bots_[bot].name);
      scheduler_.At(hostkit::NowMs() + Between(3000, 8000), [this, bot] { Chat(bot); });
    });
    at += Between(1500, 3500);
  }
}

void Bots::OnChannelLine(const std::string& user, const std::string& text) {
  if (bnet::SameAccount(user, server_.Account())) OnPluginLine(text);
}

void Bots::OnPluginLine(const std::string& text) {
  // Any line from the plug-in, not just a question, puts off the next request for a game.
  lastGameLineMs_ = hostkit::NowMs();
  if (StartsWith(text, "Q: ")) {
    // The new number makes answers still scheduled for an earlier question void.
    ++question_;
    open_ = true;
    hints_ = 0;
    answer_ = book_.AnswerTo(text.substr(3));
    ConsiderAnswering();
  } else if (StartsWith(text, "Hint: ") && open_) {
    // Stops at 3, the last index of kAnswerChance.
    if (hints_ < 3) ++hints_;
    ConsiderAnswering();
  } else if (text.find("The answer was: ") != std::string::npos) {
    open_ = false;
    OnAnswerTold(text);
  }
}

// The winner may ask for the score, or another bot cheers.
void Bots::OnAnswerTold(const std::string& text) {
  for (size_t bot = 0; bot < bots_.size(); ++bot) {
    // The comma and the exclamation mark tie the match to the winner's place in the line, so a
    // name inside another word does not count.
    if (text.find(", " + bots_[bot].name + "!") == std::string::npos) continue;
    if (Chance(kAskForScoreChance)) {
      scheduler_.At(hostkit::NowMs() + Between(2000, 5000), [this, bot] { Say(bot, ".score"); });
    } else if (bots_.size() > 1 && Chance(kCheerChance)) {
      // Never picks the winner: for bot 2 of 5 the sum runs from 3 to 6, giving 3, 4, 0 or 1. The
      // size test before it also keeps the divisor above 0.
      const size_t other = (bot + 1 + random_() % (bots_.size() - 1)) % bots_.size();
      const char* cheer = Pick(kCheers);
      scheduler_.At(hostkit::NowMs() + Between(1000, 4000),
                    [this, other, cheer] { Say(other, cheer); });
    }
    return;
  }
}

// Runs for the question and again for each hint, with a fresh draw every time, so one bot may have
// several answers waiting. A skill of 0.5 after two hints gives 0.5 * 0.44, a chance of 0.22.
void Bots::ConsiderAnswering() {
  for (size_t bot = 0; bot < bots_.size(); ++bot) {
    if (!server_.Present(bots_[bot].name) || !Chance(bots_[bot].skill * kAnswerChance[hints_]))
      continue;
    // Copied now, so that Answer can tell whether question_ has moved on.
    const uint64_t question = question_;
    scheduler_.At(hostkit::NowMs() + Between(2500, 10000),
                  [this, bot, question] { Answer(bot, question); });
  }
}

// Too late once the question is closed.
void Bots::Answer(size_t bot, uint64_t question) {
  if (question == question_ && open_) Say(bot, Guess());
}

void Bots::Chat(size_t bot) {
  const int64_t now = hostkit::NowMs();
  // The time of the last request is shared by all bots, so they do not all ask in the same
  // silence.
  if (now - lastGameLineMs_ >= kQuietMs && now - lastAskMs_ >= kAskAgainMs) {
    lastAskMs_ = now;
    Say(bot, Pick(kAskForGame));
  } else if (Chance(kChatChance)) {
    Say(bot, Pick(kChatter));
  }
  // Scheduled on every path, even when nothing was said, or the bot would never wake again.
  scheduler_.At(hostkit::NowMs() + Between(40000, 160000), [this, bot] { Chat(bot); });
}

// Bots that have left stay quiet; a lost connection silences them all.
void Bots::Say(size_t bot, const std::string& text) {
  if (server_.Connected() && server_.Present(bots_[bot].name))
    (void)server_.Speak(bots_[bot].name, text);
}

std::string Bots::Guess() {
  std::string guess = answer_;
  // A question the book does not hold always gets a random answer, as does a deliberate miss,
  // which may still hit the right one by luck.
  if (guess.empty() || Chance(kWrongChance))
    guess = book_.Size() ? book_.Answer(random_() % book_.Size()) : "no idea";
  if (Chance(kLowerCaseChance)) guess = Lower(guess);
  std::string line = Pick(kForms);
  // Every entry of kForms must contain "{}", because replace throws when find comes back
  // empty-handed.
  line.replace(line.find("{}"), 2, guess);
  return line;
}

// Dividing by 2 to the 32nd maps a 32-bit draw to 0 up to but not including 1, so a probability of
// 1 always succeeds and 0 never does.
double Bots::Uniform() { return random_() / 4294967296.0; }

bool Bots::Chance(double probability) { return Uniform() < probability; }

// Both ends are included: 1500 to 3500 takes the remainder by 2001. `high` must not be below
// `low`.
int64_t Bots::Between(int64_t low, int64_t high) {
  return low + int64_t(random_() % uint64_t(high - low + 1));
}

// The list must not be empty, since its size is the divisor.
const char* Bots::Pick(const std::vector<const char*>& lines) {
  return lines[random_() % lines.size()];
}
