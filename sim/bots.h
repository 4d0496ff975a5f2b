// Simulated players. They join one after another, chat a little, ask for a
// game when the channel has been quiet, and answer each question with a
// chance that grows with every hint, sometimes wrongly and sometimes with
// extra words around the answer. One seed decides all they do.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <random>
#include <string>
#include <vector>

#include "answer_book.h"
#include "scheduler.h"
#include "server.h"

constexpr int kMaxBots = 12;

class Bots {
 public:
  Bots(int count, uint32_t seed, Server& server, Scheduler& scheduler, AnswerBook book);

  // The first joins a second from now.
  void Start();

 private:
  struct Bot {
    std::string name;
    double skill;  // 0.4 to 0.9: scales every chance to answer
  };

  void OnChannelLine(const std::string& user, const std::string& text);
  void OnPluginLine(const std::string& text);
  void OnAnswerTold(const std::string& text);
  void ConsiderAnswering();
  void Answer(size_t bot, uint64_t question);
  void Chat(size_t bot);
  void Say(size_t bot, const std::string& text);
  std::string Guess();
  double Uniform();  // in [0, 1)
  bool Chance(double probability);
  int64_t Between(int64_t low, int64_t high);
  const char* Pick(const std::vector<const char*>& lines);

  Server& server_;
  Scheduler& scheduler_;
  AnswerBook book_;
  std::mt19937 random_;
  std::vector<Bot> bots_;
  uint64_t question_ = 0;  // counts the questions asked
  bool open_ = false;
  int hints_ = 0;
  std::string answer_;  // of the open question, when the book knows it
  int64_t lastGameLineMs_;
  int64_t lastAskMs_;
};
