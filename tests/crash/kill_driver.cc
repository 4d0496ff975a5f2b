// The victim of the kill test: a host that loads the plug-in in the current
// directory (which holds its questions and players) and plays continuous
// games as fast as the virtual clock allows, one correct answer per
// question, so the users file is saved again and again until the process is
// killed.
//
// Usage: kill_driver SEED PLAYERS
// The answerers are drawn with SEED from the names Player001 to Player<PLAYERS>.
// On stdout: "ready" once the game runs, then for every answer, as soon as
// the plug-in announces it and before it saves, the line the answerer will
// have in the file: "name score lastAnswerTime". Each report is one write(2)
// of less than PIPE_BUF bytes, so a reader never sees half of one.
#include <inttypes.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <fstream>
#include <map>
#include <random>
#include <string>

#include "1_platform/platform_control.h"
#include "1_platform/windows_api.h"
#include "fake_libc.h"
#include "host_kit.h"

namespace {

constexpr char kAccount[] = "Lobby";
constexpr char kAskPrefix[] = "/me Q: ";
constexpr char kScoreTag[] = " Score: ";

struct Driver {
  std::map<std::string, std::string> answers;  // by question
  std::string openAnswer;                      // empty: no question open
  std::string answerer;                        // who is answering right now
};

Driver driver;

void Report(const char* text) {
  const size_t length = strlen(text);
  if (write(STDOUT_FILENO, text, length) != ssize_t(length)) _exit(2);
}

uint64_t WallNow() {
  SYSTEMTIME systemTime;
  FILETIME fileTime;
  GetSystemTime(&systemTime);
  SystemTimeToFileTime(&systemTime, &fileTime);
  return uint64_t(fileTime.dwLowDateTime) | uint64_t(fileTime.dwHighDateTime) << 32;
}

// "question*answer" lines, as the plug-in reads them.
void ReadAnswers() {
  std::ifstream in("triviaquestions.txt", std::ios::binary);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const size_t star = line.find('*');
    if (star != std::string::npos) driver.answers[line.substr(0, star)] = line.substr(star + 1);
  }
}

// Watches the channel: asks open a question, the announcement of the
// answer being given is reported with the answerer's new score.
void OnChat(const std::string& line) {
  if (line.compare(0, sizeof kAskPrefix - 1, kAskPrefix) == 0) {
    driver.openAnswer = driver.answers[line.substr(sizeof kAskPrefix - 1)];
    return;
  }
  const size_t score = line.find(kScoreTag);
  if (driver.answerer.empty() || score == std::string::npos) return;
  char report[128];
  snprintf(report, sizeof report, "%s %" PRIu32 " %" PRIu64 "\n", driver.answerer.c_str(),
           uint32_t(strtol(line.c_str() + score + sizeof kScoreTag - 1, nullptr, 10)), WallNow());
  Report(report);
  driver.answerer.clear();
  driver.openAnswer.clear();
}

// Moves the clock from expiry to expiry until a question is open.
void AwaitQuestion() {
  int64_t due;
  while (driver.openAnswer.empty() && PlatformNextExpiry(&due))
    hostkit::Advance(due - hostkit::NowMs());
  if (driver.openAnswer.empty()) _exit(3);  // the game stopped: nothing more to save
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    fprintf(stderr, "usage: kill_driver SEED PLAYERS\n");
    return 1;
  }
  const unsigned seed = unsigned(strtoul(argv[1], nullptr, 10));
  const int players = atoi(argv[2]);
  fakelibc::ResetRand(seed);
  std::mt19937 chance(seed);
  ReadAnswers();
  if (!hostkit::Load()) return 1;
  hostkit::EnterChannel(kAccount);
  hostkit::SetEcho(kAccount);
  hostkit::SetChatObserver(OnChat);
  hostkit::Command("trivia on");
  Report("ready\n");
  for (;;) {
    AwaitQuestion();
    char name[24];
    snprintf(name, sizeof name, "Player%03d", int(chance() % unsigned(players)) + 1);
    driver.answerer = name;
    hostkit::Talk(name, driver.openAnswer);
    if (!driver.answerer.empty()) _exit(4);  // the answer was not taken
    hostkit::ClearRecording();               // nothing grows while it plays
  }
}
