// One life of the plug-in in a Windows host, in real time: "/trivia on", the
// question 5 s later, the first hint 12 s after it (it comes only when the
// question's echo came back), a correct answer with its announcement, the
// players file and the profile, "/trivia off", and FreeLibrary while the quiz
// timer is armed; the folder's lock held from load to FreeLibrary. A timer of the script's own on
// the host window runs the steps; the process exits 0 when every check held.
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "2_data/folder_lock.h"
#include "bnet/chat_packets.h"
#include "windows_host.h"

namespace {

constexpr char kLibrary[] = "quizlark.dll";
constexpr char kQuestionsFile[] = "triviaquestions.txt";
constexpr char kUsersFile[] = "triviausers.txt";
constexpr char kConfigFile[] = "quizlark.cfg";
constexpr char kQuestions[] = "What is the capital of France?*Paris\r\n";
constexpr char kAnswer[] = "Paris";
constexpr char kOwnAccount[] = "QuizHost";
constexpr char kPlayer[] = "Alice";
constexpr char kTriviaOnLine[] = "Trivia activated. Game starting in 5 seconds...";

// Has to differ from the id of the quiz timer on the same window, because SetTimer replaces a
// timer that has the same window and id.
constexpr UINT_PTR kScriptTimer = 1;
// A step without a cue can start about this much late; cues are judged by the time their line was
// recorded, which polling does not delay.
constexpr UINT kScriptPollMs = 50;
constexpr uint64_t kFileTimeUnitsPerSecond = 10000000;
constexpr uint64_t kClockToleranceSeconds = 60;

using Colour = uint32_t;
using ConsoleLines = std::vector<std::pair<Colour, std::string>>;

// Returns the condition, so checks chain with && and the first failure stops the rest. The
// arguments are evaluated even when the check holds, so they must be valid in either case.
bool Check(bool condition, const char* format, ...) {
  if (condition) return true;
  va_list args;
  va_start(args, format);
  fprintf(stderr, "FAIL: ");
  vfprintf(stderr, format, args);
  fprintf(stderr, "\n");
  va_end(args);
  return false;
}

bool StartsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

// A file that cannot be opened reads as empty. Binary mode keeps CR LF visible to CheckUsersFile.
std::string ReadText(const char* name) {
  std::string content;
  if (FILE* file = fopen(name, "rb")) {
    char buffer[4096];
    size_t length;
    while ((length = fread(buffer, 1, sizeof buffer, file)) > 0) content.append(buffer, length);
    fclose(file);
  }
  return content;
}

bool WriteText(const char* name, const char* content) {
  // Binary mode, since text mode would turn the \r\n of the questions into \r\r\n.
  FILE* file = fopen(name, "wb");
  if (!file) return false;
  const bool written = fputs(content, file) >= 0;
  // fclose comes first so that it runs even after a failed write, and its own result counts
  // because buffered text may reach the disk only there.
  return fclose(file) == 0 && written;
}

bool FileAttributes(const char* name, WIN32_FILE_ATTRIBUTE_DATA* data) {
  return GetFileAttributesExA(name, GetFileExInfoStandard, data);
}

std::string OwnFileName() {
  char path[MAX_PATH];
  const DWORD length = GetModuleFileNameA(nullptr, path, sizeof path);
  // A path too long for the buffer makes the call return the full buffer size; the name is then
  // empty. Without a separator find_last_of gives npos, and npos + 1 is 0, so the whole text is
  // kept.
  const std::string full(path, length < sizeof path ? length : 0);
  return full.substr(full.find_last_of("\\/") + 1);
}

// Names, sorted, as "a b c".
std::string Sorted(std::vector<std::string> names) {
  std::sort(names.begin(), names.end());
  std::string joined;
  for (const std::string& name : names) joined += (joined.empty() ? "" : " ") + name;
  return joined;
}

std::vector<std::string> FolderFiles() {
  std::vector<std::string> names;
  WIN32_FIND_DATAA found;
  const HANDLE search = FindFirstFileA("*", &found);
  if (search == INVALID_HANDLE_VALUE) return names;
  do
    if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.push_back(found.cFileName);
  while (FindNextFileA(search, &found));
  FindClose(search);
  return names;
}

// The working directory must hold exactly these files.
bool CheckFolder(const std::vector<std::string>& expected) {
  const std::string found = Sorted(FolderFiles()), wanted = Sorted(expected);
  return Check(found == wanted, "the working directory holds %s, expected %s", found.c_str(),
               wanted.c_str());
}

// An index past the end gives a text too, so lists of different length can be compared line by
// line.
std::string Describe(const ConsoleLines& lines, size_t i) {
  if (i >= lines.size()) return "(none)";
  return "(colour " + std::to_string(lines[i].first) + ") " + lines[i].second;
}

// The console lines written since `from` must be exactly `expected`, each
// with the plug-in's prefix and ending in CR LF.
bool CheckConsoleSince(size_t from, const ConsoleLines& expected) {
  const auto& console = winhost::Recorded().console;
  ConsoleLines written;
  for (size_t i = from; i < console.size(); ++i) {
    const std::string& line = console[i].line;
    // The frame is checked on the raw line, because the recorded message has already lost its
    // prefix and line end.
    if (!Check(StartsWith(line, "[Quizlark] ") && line.size() >= 2 &&
                   line.compare(line.size() - 2, 2, "\r\n") == 0,
               "console line not framed as \"[Quizlark] text\\r\\n\": %s", line.c_str()))
      return false;
    written.push_back({console[i].colour, console[i].message});
  }
  if (written == expected) return true;
  for (size_t i = 0; i < std::max(written.size(), expected.size()); ++i)
    if (Describe(written, i) != Describe(expected, i))
      Check(false, "console line %u: written %s, expected %s", unsigned(i),
            Describe(written, i).c_str(), Describe(expected, i).c_str());
  return false;
}

// A second start in the folder finds it held, by this very process while
// the plug-in is loaded, or takes it once the plug-in is gone.
bool CheckFolderLock(data::FolderLockResult expected) {
  data::FolderLock lock;
  const data::FolderLockResult result = data::LockFolder("", &lock);
  // Read before the release, so the check does not depend on what ReleaseFolder leaves in the
  // record. This process is the holder in both cases: through the plug-in loaded in it, or through
  // the lock just taken.
  const uint32_t holder = lock.holderProcess;
  data::ReleaseFolder(&lock);
  return Check(result == expected, "a second lock of the folder gave %d, expected %d", int(result),
               int(expected)) &&
         Check(holder == GetCurrentProcessId(), "the folder's holder is process %lu, not this one",
               (unsigned long)holder);
}

bool CheckStartUp(const winhost::ChatLine*) {
  WIN32_FILE_ATTRIBUTE_DATA config, users;
  return CheckConsoleSince(
             0, {{1, "Loading config ..."},
                 {1, "Loading database ..."},
                 {1, "Loading trivia questions ..."},
                 {3, "Trivia loaded (1 questions)"},
                 {1, "Thank you for using Quizlark by Torvane!"},
                 {4, "If you are connected to Battle.net, you should rejoin the channel now"}}) &&
         Check(winhost::Recorded().windowCalls > 0, "start-up never asked for the host window") &&
         Check(FileAttributes(kConfigFile, &config) && config.nFileSizeLow == 0,
               "%s was not created empty in the working directory", kConfigFile) &&
         Check(FileAttributes(kUsersFile, &users) && users.nFileSizeLow == 0,
               "%s was not created empty in the working directory", kUsersFile) &&
         CheckFolderLock(data::FolderLockResult::kHeldElsewhere);
}

bool TriviaOn(const winhost::ChatLine*) {
  // A state change other than 0, 0 (here: connected) leaves the game alone.
  if (!Check(winhost::State(1, 1, 0, 0) == 0, "the state hook did not return 0")) return false;
  winhost::Packet(bnet::kChatEvent, bnet::ChatEvent(bnet::kChannel, kOwnAccount, "Trivia"));
  // SendChat posts no echo until an account is set; from here on emotes come back in this
  // account's name.
  winhost::SetEcho(kOwnAccount);
  const size_t before = winhost::Recorded().console.size();
  return Check(winhost::Command("trivia on") == 1, "/trivia on was not taken") &&
         CheckConsoleSince(before, {{7, kTriviaOnLine}});
}

bool CheckQuestion(const winhost::ChatLine* line) {
  return Check(line->text == "/me Q: What is the capital of France?", "wrong question line") &&
         Check(winhost::Recorded().quizTimerExpiries == 1,
               "the question did not come from the quiz timer on the host window");
}

bool CheckHint(const winhost::ChatLine* line) {
  // The cue check has already matched the 10 characters of the prefix, so the cut is within the
  // text.
  const std::string mask = line->text.substr(sizeof "/me Hint: " - 1);
  bool shaped = mask.size() == sizeof kAnswer - 1;
  // Which letters show is left open: for Paris both "P----" and "-a-i-" pass.
  for (size_t i = 0; shaped && i < mask.size(); ++i)
    shaped = mask[i] == '-' || mask[i] == kAnswer[i];
  return Check(shaped, "the hint does not mask %s", kAnswer) &&
         Check(winhost::Recorded().quizTimerExpiries == 2,
               "the hint did not come from the quiz timer on the host window");
}

// "Alice 1 2 <time of the answer>\r\n": the new player, written with CR LF.
bool CheckUsersFile() {
  const std::string users = ReadText(kUsersFile);
  const std::string prefix = std::string(kPlayer) + " 1 2 ";
  // At least one stamp character is needed: with a prefix of 10 characters the text must be longer
  // than 12. The first line feed being the last character rules out a second line.
  if (!Check(StartsWith(users, prefix.c_str()) && users.size() > prefix.size() + 2 &&
                 users.compare(users.size() - 2, 2, "\r\n") == 0 &&
                 users.find('\n') == users.size() - 1,
             "%s should be one line \"%s<time>\\r\\n\", is: %s", kUsersFile, prefix.c_str(),
             users.c_str()))
    return false;
  const std::string stampText = users.substr(prefix.size(), users.size() - prefix.size() - 2);
  char* end = nullptr;
  const uint64_t stamp = strtoull(stampText.c_str(), &end, 10);
  FILETIME now;
  GetSystemTimeAsFileTime(&now);
  // The high half is widened before the shift, which would otherwise lose it.
  const uint64_t nowUnits = uint64_t(now.dwHighDateTime) << 32 | now.dwLowDateTime;
  // Both values are unsigned, so the smaller is taken from the larger; the other way round would
  // wrap to a huge distance.
  const uint64_t distance = nowUnits > stamp ? nowUnits - stamp : stamp - nowUnits;
  return Check(*end == '\0' && distance < kClockToleranceSeconds * kFileTimeUnitsPerSecond,
               "the answer time %s is not the system time", stampText.c_str());
}

bool CheckProfile(size_t packetsBefore) {
  const auto& packets = winhost::Recorded().packets;
  bnet::ProfileWrite profile;
  // The count is checked before back(), which needs at least one packet.
  return Check(packets.size() == packetsBefore + 1, "the answer sent no profile packet") &&
         Check(packets.back().id == bnet::kWriteUserData &&
                   bnet::DecodeProfileWrite(packets.back().body, &profile),
               "the profile packet is not a profile write") &&
         Check(profile.account == kOwnAccount && profile.location == "Quizlark by Torvane" &&
                   profile.description == "#1: Alice (2)\r\n",
               "the profile of %s reads %s", profile.account.c_str(), profile.description.c_str());
}

bool Answer(const winhost::ChatLine*) {
  const auto& chat = winhost::Recorded().chat;
  // chat refers to the live recording, so its size has to be copied before the packet goes in.
  const size_t chatBefore = chat.size();
  const size_t packetsBefore = winhost::Recorded().packets.size();
  // Lower case shows that the answer is matched without regard to case. The announcement, the file
  // and the profile are checked right after the call, so the plug-in has to finish them before its
  // hook returns.
  winhost::Packet(bnet::kChatEvent, bnet::ChatEvent(bnet::kTalk, kPlayer, "paris"));
  // After the first hint with nobody else active: 3 points less the lone-player point.
  return Check(chat.size() == chatBefore + 1 && chat.back().text ==
                                                    "/me Welcome aboard, Alice! The answer was: "
                                                    "Paris (Points: 2 Score: 2 Rank: #1)",
               "no announcement of the correct answer") &&
         CheckUsersFile() && CheckProfile(packetsBefore);
}

// KillQuizTimer answers true when it found a timer to remove, so a false result proves that the
// command had already stopped it.
bool TriviaOff(const winhost::ChatLine*) {
  const size_t before = winhost::Recorded().console.size();
  return Check(winhost::Command("trivia off") == 1, "/trivia off was not taken") &&
         CheckConsoleSince(before, {{7, "Trivia deactivated"}}) &&
         Check(!winhost::KillQuizTimer(), "/trivia off left the quiz timer armed");
}

// Arms the timer so that it is pending at FreeLibrary: the unload follows about 1 s into the 5 s,
// and the quiet check 6 s later, at about 7 s, is past the expiry.
bool TriviaOnAgain(const winhost::ChatLine*) {
  const size_t before = winhost::Recorded().console.size();
  return Check(winhost::Command("trivia on") == 1, "/trivia on was not taken") &&
         CheckConsoleSince(before, {{7, kTriviaOnLine}});
}

// What must not change once the library is gone.
struct Snapshot {
  size_t console, chat, packets;
  int expiries;
  std::string users;
  // Tells a rewrite of the same content from no write at all.
  FILETIME usersWritten;
};
// Global because steps are plain functions: FreeThePlugin fills it and CheckQuiet compares with it
// again a step later.
Snapshot beforeUnload;

Snapshot TakeSnapshot() {
  const winhost::Recording& recorded = winhost::Recorded();
  // Zeroed, so a missing file gives a fixed time and not a random one.
  WIN32_FILE_ATTRIBUTE_DATA users = {};
  FileAttributes(kUsersFile, &users);
  return {recorded.console.size(),    recorded.chat.size(), recorded.packets.size(),
          recorded.quizTimerExpiries, ReadText(kUsersFile), users.ftLastWriteTime};
}

bool Unchanged(const Snapshot& was, const Snapshot& is) {
  return Check(is.console == was.console && is.chat == was.chat && is.packets == was.packets,
               "the plug-in spoke after FreeLibrary") &&
         Check(is.expiries == was.expiries, "the quiz timer fired after FreeLibrary") &&
         Check(is.users == was.users && CompareFileTime(&is.usersWritten, &was.usersWritten) == 0,
               "%s was written after FreeLibrary", kUsersFile);
}

bool FreeThePlugin(const winhost::ChatLine*) {
  // Taken ahead of the unload, so anything said or written during the detach counts as a change
  // too.
  beforeUnload = TakeSnapshot();
  return Check(winhost::Unload(), "FreeLibrary left %s in the process", kLibrary) &&
         Unchanged(beforeUnload, TakeSnapshot());
}

// The folder list is exact, so a temporary file left behind by the plug-in fails the run as well.
bool CheckQuiet(const winhost::ChatLine*) {
  return Unchanged(beforeUnload, TakeSnapshot()) &&
         Check(!winhost::KillQuizTimer(), "the library's detach left the quiz timer armed") &&
         CheckFolderLock(data::FolderLockResult::kLocked) &&
         CheckFolder({OwnFileName(), kLibrary, kQuestionsFile, kUsersFile, kConfigFile,
                      data::kFolderLockFile});
}

// A step runs `afterMs` after the previous one, when the plug-in has said
// nothing in between; a step with a cue instead runs when the plug-in's next
// chat line arrives, which must begin with the cue and come between `afterMs`
// and `withinMs` after the previous step.
struct Step {
  const char* what;
  int64_t afterMs;
  const char* cue;
  int64_t withinMs;
  // The pointer is null for a step without a cue, so such a step must not read it.
  bool (*run)(const winhost::ChatLine* cue);
};

// The lower bounds lie 100 ms under the nominal 5 s and 12 s, the upper ones 4 s above them.
constexpr Step kSteps[] = {
    {"start-up: console lines, and the files it created", 0, nullptr, 0, CheckStartUp},
    {"the host connects, the server reports the channel; /trivia on", 0, nullptr, 0, TriviaOn},
    {"the question, 5 s after /trivia on", 4900, "/me Q: ", 9000, CheckQuestion},
    {"the first hint, 12 s after the question came back", 11900, "/me Hint: ", 16000, CheckHint},
    {"Alice answers correctly", 1000, nullptr, 0, Answer},
    {"/trivia off", 1000, nullptr, 0, TriviaOff},
    {"/trivia on: the quiz timer armed for 5 s", 500, nullptr, 0, TriviaOnAgain},
    {"FreeLibrary with the quiz timer armed", 1000, nullptr, 0, FreeThePlugin},
    {"6 s later: the timer stopped at detach, nothing more said or written", 6000, nullptr, 0,
     CheckQuiet},
};
constexpr size_t kStepCount = sizeof kSteps / sizeof kSteps[0];

struct Script {
  size_t next = 0;
  int64_t lastMs = 0;   // when the previous step ran, or its cue arrived
  size_t chatSeen = 0;  // chat lines recorded up to the end of the previous step
};
Script script;

void Finish(bool passed) {
  // A further tick after the last step would read kSteps[kStepCount], past the end, so the timer
  // goes before the quit message.
  KillTimer(winhost::Window(), kScriptTimer);
  if (passed) printf("all %u steps passed\n", unsigned(kStepCount));
  PostQuitMessage(passed ? 0 : 1);
}

// Finds the cue of the current step; false while it is still awaited.
bool CueArrived(const Step& step, int64_t now, const winhost::ChatLine** cue, bool* failed) {
  const auto& chat = winhost::Recorded().chat;
  // Nothing new was said: keep waiting until withinMs is over, and fail just then.
  if (chat.size() == script.chatSeen) {
    *failed = !Check(now - script.lastMs <= step.withinMs, "%s: no line within %.1f s", step.what,
                     double(step.withinMs) / 1000);
    return false;
  }
  *cue = &chat[script.chatSeen];
  // Measured with the time at which SendChat recorded the line, so a tick 50 ms late changes
  // nothing.
  const int64_t elapsed = (*cue)->atMs - script.lastMs;
  *failed =
      !Check(StartsWith((*cue)->text, step.cue), "%s: unexpected line", step.what) ||
      !Check(elapsed >= step.afterMs && elapsed <= step.withinMs,
             "%s: came after %.3f s, expected from %.1f to %.1f s", step.what,
             double(elapsed) / 1000, double(step.afterMs) / 1000, double(step.withinMs) / 1000);
  return !*failed;
}

// Runs inside RunMessageLoop's dispatch, on the thread that also runs the plug-in. Faults noted
// since the last tick end the run before another step touches the plug-in.
void CALLBACK ScriptTick(HWND, UINT, UINT_PTR, DWORD) {
  if (!winhost::Recorded().faults.empty()) return Finish(false);
  const Step& step = kSteps[script.next];
  const int64_t now = winhost::NowMs();
  const winhost::ChatLine* cue = nullptr;
  bool failed = false;
  if (step.cue) {
    if (!CueArrived(step, now, &cue, &failed)) {
      if (failed) Finish(false);
      return;
    }
  } else if (now - script.lastMs < step.afterMs) {
    return;
  } else if (!Check(winhost::Recorded().chat.size() == script.chatSeen,
                    "%s: the plug-in said something unexpected", step.what)) {
    return Finish(false);
  }
  printf("%8.3f  step      %s\n", double(now) / 1000, step.what);
  // The hook calls report problems as faults, not by their result, so a step that returned true
  // can still have failed.
  if (!step.run(cue) || !winhost::Recorded().faults.empty()) return Finish(false);
  // For a cue the next wait counts from the line's arrival: a question recorded at 6000 and seen
  // at 6040 lets the hint come from 17900 on.
  script.lastMs = cue ? cue->atMs : now;
  // Taken after the step, so a line it caused itself, such as the announcement in Answer, is not
  // held against the next step.
  script.chatSeen = winhost::Recorded().chat.size();
  if (++script.next == kStepCount) Finish(true);
}

}  // namespace

int main() {
  // Unbuffered, so the transcript keeps its order with the failures on stderr and survives a
  // crash.
  setvbuf(stdout, nullptr, _IONBF, 0);
  // The plug-in needs nothing beside it but the files it creates itself.
  if (!CheckFolder({OwnFileName(), kLibrary}) ||
      !Check(WriteText(kQuestionsFile, kQuestions), "cannot write %s", kQuestionsFile) ||
      !winhost::CreateHostWindow() || !winhost::Load(kLibrary) ||
      !Check(winhost::Recorded().faults.empty(), "start-up faulted"))
    return 1;
  // The first wait starts after loading. chatSeen stays 0, so a chat line sent during the load
  // fails the first step.
  script.lastMs = winhost::NowMs();
  SetTimer(winhost::Window(), kScriptTimer, kScriptPollMs, ScriptTick);
  const int code = winhost::RunMessageLoop();
  return code == 0 && winhost::Recorded().faults.empty() ? 0 : 1;
}
