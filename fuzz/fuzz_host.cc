/*
 * Plays the host around the linked-in game code: it resets the global state, feeds in packets and
 * time, and checks what comes back. StartFresh comes first, because it installs the callbacks and
 * creates the lists that the sample functions fill. Output reaches the callbacks below, which
 * abort on a broken bound and note the last emote and the console line count in `session`; Echo
 * feeds that emote back as a chat event. Code that touches data files needs a live
 * PrivateDirectory.
 */
#include "fuzz_host.h"

#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "1_platform/platform_control.h"
#include "2_data/config.h"
#include "2_data/player_database.h"
#include "2_data/question_bank.h"
#include "2_data/random_generator.h"
#include "2_data/text.h"
#include "3_host/clocks.h"
#include "3_host/host_record.h"
#include "3_host/output.h"
#include "3_host/quiz_timer.h"
#include "4_game/dispatch.h"
#include "4_game/game_state.h"
#include "4_game/game_timer.h"
#include "4_game/leaders.h"
#include "4_game/quiz_engine.h"
#include "bnet/chat_packets.h"

namespace fuzz {

namespace {

constexpr size_t kChatLineMax = host::kChatBufferSize - 1;
constexpr size_t kConsoleLineMax = host::kConsoleTextSize - 1;
constexpr unsigned kSeed = 1;
constexpr uint32_t kPassMaxSeconds = 20000;  // beyond the two hours between leader lines

// What the callbacks have seen during the current input; StartFresh empties it.
struct Session {
  std::string lastEmote;
  int consoleLines = 0;
};

Session session;
// Kept for the life of the process, unlike `session`, so later inputs reuse the same directory.
std::filesystem::path directory;
int home = -1;  // the working directory outside

// The outgoing direction, called through the host record; the function of the same name further
// down delivers packets to the game.
void QL_CALL SendPacket(uint32_t id, const void*, uint32_t) {
  Require(id == bnet::kWriteUserData, "a packet other than the profile write");
}

void QL_CALL SendChat(const char* text, uint32_t) {
  Require(strlen(text) <= kChatLineMax, "a chat line beyond 255 characters");
  // "/me Q: hi" is kept as "Q: hi". A line without the prefix leaves the earlier emote in place.
  if (strncmp(text, "/me ", 4) == 0) session.lastEmote = text + 4;
}

void QL_CALL ConsoleWrite(const char* text) {
  const size_t length = strlen(text);
  Require(length <= kConsoleLineMax, "a console line beyond 511 characters");
  // The length test comes first, so the pointer never moves before the start of a short text.
  Require(length >= 2 && strcmp(text + length - 2, "\r\n") == 0,
          "a console line that does not end in CR LF");
  ++session.consoleLines;
}

// A level-3 record with the operations above; the others are absent.
void CopyCheckingRecord() {
  host::HostWord record[host::kHostRecordSlots] = {};
  record[host::SlotOf(host::kSizeOffset)] = host::kLevel3RecordSize;
  record[host::SlotOf(host::kSendPacketOffset)] = reinterpret_cast<host::HostWord>(&SendPacket);
  record[host::SlotOf(host::kSendChatOffset)] = reinterpret_cast<host::HostWord>(&SendChat);
  record[host::SlotOf(host::kConsoleWriteOffset)] = reinterpret_cast<host::HostWord>(&ConsoleWrite);
  host::CopyHostRecord(record);
}

void RemoveDirectory() {
  // With an error code the removal reports a file system failure without throwing, which matters
  // in an exit handler.
  std::error_code ignored;
  std::filesystem::remove_all(directory, ignored);
}

}  // namespace

PrivateDirectory::PrivateDirectory() {
  if (directory.empty()) {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "quizlark-fuzz-XXXXXX").string();
    // mkdtemp writes the chosen name over the X's, so it needs a writable string.
    Require(mkdtemp(pattern.data()) != nullptr, "no private directory");
    directory = pattern;
    // A descriptor leads back whatever the current directory is, which a relative path could not
    // do after chdir.
    home = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    Require(home >= 0, "cannot hold on to the working directory");
    // Registered after `directory` was constructed, so the handler runs before that path is
    // destroyed.
    atexit(RemoveDirectory);
  }
  Require(chdir(directory.c_str()) == 0, "cannot enter the private directory");
}

PrivateDirectory::~PrivateDirectory() {
  // Goes to `home`, not to the directory current on entry, so these objects are not meant to nest.
  Require(fchdir(home) == 0, "cannot leave the private directory");
}

void StartFresh() {
  // The clock is reset before anything reads it, and the record is in place before the game code
  // below can call the host.
  PlatformReset();
  CopyCheckingRecord();
  host::BindQuizTimer(nullptr, game::QuizTick);
  game::state = game::GameState();
  data::CreateQuestionBank();
  data::CreatePlayerDatabase();
  data::config = data::Config();
  data::CopyText(data::config.configName, sizeof data::config.configName, kAccount);
  srand(kSeed);
  data::SeedGenerator();
  // Set after the game state is replaced, which would otherwise overwrite it. The wait for leader
  // lines thus counts from the start of the input.
  game::state.lastLeaderAnnouncement = host::NowWallTime();
  // Last, so that output from start-up itself is not counted.
  session = Session();
}

void AddSamplePlayers() {
  struct Sample {
    const char* name;
    uint32_t level, score;
  };
  static const Sample kSamples[] = {
      {"Ann", 1, 40},
      {"Bob", 1, 40},
      {"Mod", 2, 12},
      {"Zed", 0, 7},
      {"Cid#Azeroth", 1, 35},
      {"Dee@USEast", 1, 1},
      {"LongestNameOfAllLongestNameOfAllLongestNameOfAllLongestNameOfAl", 1, 40},
  };
  for (const Sample& sample : kSamples) data::AddPlayer(sample.name, sample.level, sample.score, 0);
  // Once after the last addition, since a new score can shift the ranks of players already listed.
  // Three of them tie at 40.
  data::RecomputeRanks();
}

void AddSampleQuestions() {
  data::AddQuestion("What is the capital of France?", "Paris");
  data::AddQuestion("How many sides has a hexagon?", "6");
  data::AddQuestion("Which city hosted the 1992 Summer Olympics?", "Barcelona, Spain");
  data::AddQuestion("Name the alloy of copper and tin, please.", "bronze-age metal");
  data::AddQuestion(
      "This question is as long as a question in the question file may be, which is one "
      "hundred and seventy-nine characters, so that every line that shows it is at its "
      "longest",
      "abcdefghijklmnopqrstuvwx");
}

void WriteFile(const char* name, const uint8_t* data, size_t size) {
  FILE* file = fopen(name, "wb");
  Require(file != nullptr, "cannot write a data file");
  // fclose is checked too, because buffered bytes may only fail to reach the file when it flushes.
  // Size 0 leaves an empty file.
  Require(fwrite(data, 1, size, file) == size && fclose(file) == 0, "cannot write a data file");
}

void SendPacket(uint32_t flag, uint32_t id, const std::string& body) {
  // The copy is freed when this function returns, so the pointer is good only during OnPacket.
  const auto copy = ExactCopy(body.data(), body.size());
  game::OnPacket(flag, id, copy.get(), uint32_t(body.size()));
}

void SendChatEvent(uint32_t type, const char* user, const std::string& text) {
  SendPacket(0, bnet::kChatEvent, bnet::ChatEvent(type, user, text));
}

void Echo() {
  // Sent under the name the game currently holds as its own; before any emote the text is empty.
  SendChatEvent(bnet::kEmote, game::state.ownName, bnet::FoldBlanks(session.lastEmote));
}

int ConsoleLines() { return session.consoleLines; }

std::unique_ptr<char[]> ExactCopy(const void* data, size_t size) {
  std::unique_ptr<char[]> copy(new char[size]);
  // With size 0 the source may be null, which memcpy does not allow.
  if (size) memcpy(copy.get(), data, size);
  return copy;
}

std::unique_ptr<char[]> ExactText(const std::string& text) {
  // The extra byte is the terminating NUL that c_str provides.
  return ExactCopy(text.c_str(), text.size() + 1);
}

void ForEachLine(const uint8_t* data, size_t size,
                 const std::function<void(const std::string&)>& line) {
  const char* at = reinterpret_cast<const char*>(data);
  const char* end = at + size;
  while (at < end) {
    const char* feed = static_cast<const char*>(memchr(at, '\n', size_t(end - at)));
    // A last line without a feed still counts, but a final feed adds no empty line: "a\n\nb" gives
    // "a", "" and "b".
    const std::string text(at, feed ? feed : end);
    at = feed ? feed + 1 : end;
    // "+90" passes time, while "+" and "+9x" go to `line`. A NUL among the digits stops strspn
    // early, so such a line is passed on as well.
    const bool passesTime = text.size() > 1 && text[0] == '+' &&
                            strspn(text.c_str() + 1, "0123456789") == text.size() - 1;
    if (passesTime)
      PassSeconds(uint32_t(
          std::min<unsigned long>(strtoul(text.c_str() + 1, nullptr, 10), kPassMaxSeconds)));
    else
      line(text);
  }
}

void PassSeconds(uint32_t seconds) {
  PlatformAdvance(int64_t(std::min(seconds, kPassMaxSeconds)) * 1000);
  CheckGame();
}

void CheckGame() {
  Require(game::state.timerRunning == (PlatformArmedTimers() > 0),
          "timerRunning disagrees with the quiz timer");
  // The four are off, on, auto, and auto with random; on excludes auto, and random needs it.
  Require(!(game::state.modeOn && game::state.modeAuto) &&
              (game::state.modeAuto || !game::state.modeRandom),
          "a mode outside the four");
}

void Require(bool holds, const char* what) {
  if (holds) return;
  fprintf(stderr, "fuzz check failed: %s\n", what);
  // Unlike assert, this check stays in builds that define NDEBUG. abort skips the exit handlers,
  // so the private directory and its files remain after a finding.
  abort();
}

void StartWithSamples() {
  StartFresh();
  AddSamplePlayers();
  AddSampleQuestions();
}

}  // namespace fuzz
