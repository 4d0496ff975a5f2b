/*
 * Readies the current directory as the bot's folder and tells the user what is in it. Claim takes
 * the lock, proves that files can be created and refuses odd files; GiveStarterFiles adds a
 * missing configuration and question file, and Read loads what is there for Summary to put into
 * words. Claim belongs before GiveStarterFiles, whose writes would otherwise follow a dangling
 * link. Paths are relative, so the process must already be in the folder. SaveFailureReason works
 * out afterwards, from the state of the folder, why a save failed.
 */
#include "data_folder.h"

#include <errno.h>
#include <limits.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>

#include "2_data/config.h"
#include "2_data/folder_lock.h"
#include "2_data/player_database.h"
#include "2_data/question_bank.h"
#include "2_data/text.h"
#include "beside_program.h"
#include "exit_status.h"
#include "visible_text.h"

namespace datafolder {

namespace {

// The plug-in's fixed console line when SavePlayers fails.
constexpr char kSaveFailedLine[] = "Could not save triviausers.txt";
constexpr char kInstalledQuestions[] = "/usr/lib/quizlark/examples/triviaquestions.txt";

// Held for the life of the process; the kernel lets it go when the process ends.
data::FolderLock heldLock;

// access follows links, so a dangling link counts as missing.
bool Exists(const char* path) { return access(path, F_OK) == 0; }

std::string InHere(const char* file) { return Here() + "/" + file; }

// The system's reason why a file cannot be created here; empty when one can.
std::string CannotCreateHere() {
  // An array and not a pointer to a literal, because mkstemp writes the name it chose over the
  // X's, and unlink needs that name.
  char probe[] = ".quizlark-write-check-XXXXXX";
  const int fd = mkstemp(probe);
  if (fd < 0) return strerror(errno);
  close(fd);
  unlink(probe);
  return "";
}

// Where the questions we ship are: beside the program, or installed.
std::string ShippedQuestions() {
  const std::string beside = ProgramDir() + "/examples/" + data::kQuestionFile;
  return Exists(beside.c_str()) ? beside : kInstalledQuestions;
}

// Letter case is ignored: a configured "ann" fits the account "Ann". The text from the file passes
// through VisibleEditedText before it is shown, while `problem` tells Summary whether to flag the
// line.
std::string NameLine(const std::string& configName, const std::string& account, bool* problem) {
  *problem = !data::EqualsIgnoreCase(configName.c_str(), account.c_str());
  if (!*problem)
    return std::string(data::kConfigFile) + " names the account " + account +
           ": phrase-triggered games start when a player says \"trivia\"";
  const std::string named =
      configName.empty()
          ? "names no account"
          : "names \"" + terminal::VisibleEditedText(configName) + "\", not the account " + account;
  return std::string(data::kConfigFile) + " " + named +
         ", so games start only with /trivia on: write name=" + account + " in " +
         InHere(data::kConfigFile) + " (quizlark-admin check-config shows how each line is read)";
}

std::string MissingLine(const std::string& file) {
  const std::string start = "no " + file + " in " + Here() + ": the plug-in creates it empty";
  if (file == data::kQuestionFile)
    return start + " and asks nothing; copy one from " + ShippedQuestions() +
           " or use quizlark-admin packs combine";
  if (file == data::kUsersFile) return start + "; the scores start from nothing";
  return start;
}

// Expects the mode of something already known to be no regular file. For a link the caller passes
// the target's mode, as a link's own would fall through to the last line.
const char* KindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISSOCK(mode)) return "a socket";
  return "no regular file";
}

// The first of the three files that is there but is no regular file, said
// with what it is; empty when there is none. The plug-in reads each whole at
// start-up: a FIFO would hold it for good, a link to /dev/zero fill its
// memory; and it creates a missing file where a dangling link points.
std::string NotARegularFile() {
  constexpr char kReadWhole[] =
      "the plug-in reads each of its three files whole at start-up; put a plain file there, or "
      "none";
  for (const char* file : {data::kQuestionFile, data::kUsersFile, data::kConfigFile}) {
    struct stat link, target;
    // A file that is not there is no obstacle: the plug-in creates it.
    if (lstat(file, &link) != 0) continue;
    const bool reached = stat(file, &target) == 0;
    // Kept at once, since the calls that build the message below may change errno.
    const int unreached = errno;
    // A link that leads to a regular file passes as well.
    if (reached && S_ISREG(target.st_mode)) continue;
    const std::string path = terminal::VisibleText(InHere(file));
    if (!S_ISLNK(link.st_mode))
      return path + " is " + KindOf(link.st_mode) + ", not a regular file: " + kReadWhole;
    char to[PATH_MAX];
    // readlink adds no terminator, so the length bounds the text; if it fails, the target is shown
    // as empty.
    const ssize_t length = readlink(file, to, sizeof to - 1);
    const std::string linked =
        path + " is a link to " +
        terminal::VisibleText(std::string(to, length > 0 ? size_t(length) : 0));
    if (!reached)
      return linked +
             (unreached == ENOENT
                  ? std::string(", which does not exist")
                  : std::string(", which cannot be reached (") + strerror(unreached) + ")") +
             ": the plug-in would create its file there; put a plain file in the link's place, "
             "or none";
    return linked + ", " + KindOf(target.st_mode) + ", not a regular file: " + kReadWhole;
  }
  return "";
}

}  // namespace

std::string Here() {
  char path[PATH_MAX];
  return getcwd(path, sizeof path) ? path : ".";
}

int Claim(std::string* refusal) {
  // Cleared first, so that a value found after LockFolder does not stem from an earlier call; if
  // it is still 0, the message gives no reason.
  errno = 0;
  const data::FolderLockResult lock = data::LockFolder(".", &heldLock);
  const int lockError = errno;
  if (lock == data::FolderLockResult::kHeldElsewhere) {
    // A holder of 0 means its process is not known, and the message leaves it out.
    const uint32_t holder = heldLock.holderProcess;
    *refusal = "another Quizlark" +
               (holder ? " (process " + std::to_string(holder) + ")" : std::string()) + " uses " +
               Here() + "; two bots on one folder overwrite each other's scores";
    return kExitFolderInUse;
  }
  // Tested before the lock file's own failure is reported: in a folder without write access the
  // lock file may fail to open too, and this message names the wider cause.
  const std::string reason = CannotCreateHere();
  if (!reason.empty()) {
    *refusal = "cannot write in " + Here() + " (" + reason +
               "): the bot saves its players there after every correct answer; let its user "
               "write there";
    return kExitUsage;
  }
  if (lock == data::FolderLockResult::kCannotOpen) {
    *refusal = "cannot open the lock file " + InHere(data::kFolderLockFile) +
               (lockError ? std::string(" (") + strerror(lockError) + ")" : std::string()) +
               ": it keeps a second bot off this folder; remove what stands in its place";
    return kExitUsage;
  }
  *refusal = NotARegularFile();
  if (!refusal->empty()) return kExitUsage;
  // Here kExitStopped means that the folder is claimed; `refusal` is empty then.
  return kExitStopped;
}

void GiveStarterFiles(const std::string& account) {
  if (!Exists(data::kConfigFile))
    std::ofstream(data::kConfigFile, std::ios::binary) << "name=" << account << "\r\n";
  const std::string shipped = ShippedQuestions();
  // An existing question file is never replaced. Without the second test, a missing shipped file
  // would still leave an empty question file behind, which Read would then count as present.
  if (Exists(data::kQuestionFile) || !Exists(shipped.c_str())) return;
  std::ifstream in(shipped, std::ios::binary);
  std::ofstream(data::kQuestionFile, std::ios::binary) << in.rdbuf();
}

Contents Read() {
  Contents contents;
  // Listed before the loaders run, so that it shows the folder as it was found.
  for (const char* file : {data::kQuestionFile, data::kUsersFile, data::kConfigFile})
    if (!Exists(file)) contents.missing.push_back(file);
  if (Exists(data::kConfigFile)) {
    data::LoadConfig();
    contents.configName = data::config.configName;
  }
  contents.players = CountPlayers();
  // The bank is built only to count what the plug-in's own loader accepts, then taken down again.
  // A load that fails counts as 0 questions.
  if (Exists(data::kQuestionFile)) {
    data::CreateQuestionBank();
    contents.questions = data::LoadQuestions().value_or(0);
    data::DestroyQuestionBank();
  }
  return contents;
}

std::vector<SummaryLine> Summary(const Contents& contents, const std::string& account) {
  std::vector<SummaryLine> lines;
  lines.push_back({false, "working in " + Here()});
  bool problem = false;
  // Called before the line is put together: inside the braces `problem` would be read before
  // NameLine had set it.
  const std::string name = NameLine(contents.configName, account, &problem);
  lines.push_back({problem, name});
  lines.push_back({false,
                   "mode: phrase-triggered, the plug-in's mode at start-up (/trivia on "
                   "plays continuously)"});
  lines.push_back({false, "loaded " + std::to_string(contents.questions) + " questions and " +
                              std::to_string(contents.players) + " players"});
  for (const std::string& file : contents.missing) lines.push_back({true, MissingLine(file)});
  const auto& missing = contents.missing;
  // Said only of a file that was there; a missing one already has its own line from the loop
  // above.
  if (contents.questions == 0 &&
      std::find(missing.begin(), missing.end(), data::kQuestionFile) == missing.end())
    lines.push_back({true, std::string(data::kQuestionFile) +
                               " holds no question the plug-in accepts: quizlark-admin "
                               "check-questions " +
                               InHere(data::kQuestionFile) + " says why"});
  return lines;
}

// Compares the start only, without the literal's terminator, so a line that goes on after the file
// name matches too.
bool IsSaveFailure(const std::string& pluginLine) {
  return pluginLine.compare(0, sizeof kSaveFailedLine - 1, kSaveFailedLine) == 0;
}

// Looks for the cause after the event, from the broadest to the narrowest, and the first one found
// is told. If none is left, the trouble has passed since the save.
std::string SaveFailureReason() {
  const std::string users = InHere(data::kUsersFile);
  const std::string reason = CannotCreateHere();
  if (!reason.empty())
    return "could not save " + users + ": " + reason + " (no file can be created in " + Here() +
           ")";
  // The save writes the players beside the file, under this name, then swaps
  // them in; a folder in either place stops it.
  const std::string beside = std::string(data::kUsersFile) + ".new";
  for (const std::string& file : {beside, std::string(data::kUsersFile)}) {
    struct stat status;
    if (stat(file.c_str(), &status) == 0 && S_ISDIR(status.st_mode))
      return "could not save " + users + ": " + InHere(file.c_str()) + ": " + strerror(EISDIR);
  }
  // A full disk needs a test of its own, because the empty probe file takes no data blocks and may
  // still be created. f_bavail counts the blocks open to ordinary users, without those reserved
  // for root.
  struct statvfs disk;
  if (statvfs(".", &disk) == 0 && disk.f_bavail == 0)
    return "could not save " + users + ": " + strerror(ENOSPC);
  return "could not save " + users +
         ": the folder takes new files again, so the cause has passed (a full disk?)";
}

// Without a users file the answer is 0 and no loader runs. Otherwise the database exists only for
// the count, and a failed load also gives 0.
int32_t CountPlayers() {
  if (!Exists(data::kUsersFile)) return 0;
  data::CreatePlayerDatabase();
  const int32_t players = data::LoadPlayers().value_or(0);
  data::DestroyPlayerDatabase();
  return players;
}

}  // namespace datafolder
