/*
 * Looks up a command in a table, reads the users file into memory, lets the command's function
 * list or alter the records there, and hands altered records to Save. A changing command first
 * tries to lock the file's folder and holds that lock until ManagePlayers returns. It then passes
 * its gates in order: valid arguments, a record of the name where one is given, leave to rewrite
 * odd lines and, for merge, remove and reset-scores, the operator's consent. Save is the one step
 * that writes the records back, so a refusal at a gate leaves the file as it was.
 */
#include "players_command.h"

#include <stdint.h>

#include <algorithm>
#include <filesystem>

#include "2_data/folder_lock.h"
#include "2_data/text.h"
#include "exit_status.h"
#include "history_command.h"
#include "leaderboard.h"
#include "shown_text.h"
#include "users_file.h"

namespace {

constexpr uint32_t kLevelMax = 2147483647;  // written as a signed number
constexpr uint32_t kScoreMax = 2147483647;

using Arguments = std::vector<std::string>;

// What a command is run with besides its arguments.
struct Run {
  const Options& options;
  std::istream& in;
  bool inIsTerminal;
  std::ostream &out, &err;
};

bool Matches(const data::PlayerLine& line, const std::string& name) {
  return data::EqualsIgnoreCase(line.name, name.c_str());
}

// Callers count before they alter anything: 0 ends in NoSuchPlayer, and Merge has nothing to do at
// 1. The count also goes into the final message.
size_t CountMatching(const UsersFile& file, const std::string& name) {
  return size_t(std::count_if(file.players.begin(), file.players.end(),
                              [&](const data::PlayerLine& line) { return Matches(line, name); }));
}

int NoSuchPlayer(const UsersFile& file, const std::string& name, std::ostream& err) {
  err << "quizlark-admin: no player named '" << Shown(name) << "' in " << file.path << "\n";
  return kExitPlayer;
}

// A change that the backups alone can undo is done only when asked for:
// with --yes, or by answering y at the terminal.
bool Confirmed(const std::string& question, const Run& run) {
  if (run.options.yes) return true;
  if (!run.inIsTerminal) {
    run.err << "quizlark-admin: " << question << " Add --yes to do it; nothing written\n";
    return false;
  }
  // The question goes to `err`, which leaves `out` to results, and is flushed so that it shows
  // before the read waits.
  run.err << question << " [y/N] " << std::flush;
  std::string answer;
  // At the end of input `answer` stays empty, which counts as no, like anything but y, Y or yes.
  std::getline(run.in, answer);
  if (answer == "y" || answer == "Y" || answer == "yes") return true;
  run.err << "quizlark-admin: nothing written\n";
  return false;
}

// Lines the plug-in reads differently (shown as the file was read) are
// written as it reads them only with --force.
bool MayRewrite(const UsersFile& file, const Run& run) {
  // --yes does not help here: it answers Confirmed, while this gate opens with --force alone.
  if (!file.rewriteChanges || run.options.force) return true;
  run.err << "quizlark-admin: writing " << file.path
          << " would change or drop lines as listed above (check-users lists them); nothing "
             "written (--force writes them as the plug-in reads them)\n";
  return false;
}

// Ends each change. `done` is printed once the save has succeeded; the other results become exit
// statuses, with `run.err` passed to SaveUsersFile for its messages.
int Save(const UsersFile& file, const std::string& done, const Run& run) {
  switch (SaveUsersFile(file, run.options.backups, run.err)) {
    case SaveResult::kSaved:
      run.out << done;
      // An empty file has nothing worth pointing to as a backup, so the note is left out.
      if (file.size > 0) run.out << " (previous file kept as " << NewestBackup(file.path) << ")";
      run.out << "\n";
      return kExitOk;
    case SaveResult::kChanged:
      return kExitFileChanged;
    case SaveResult::kFailed:
      break;
  }
  return kExitFile;
}

std::string Records(size_t count) {
  return std::to_string(count) + (count == 1 ? " record" : " records");
}

// A level as the operator types it: a whole number the file can hold.
bool ParseLevel(const std::string& text, uint32_t* level) {
  // At most ten digits and nothing else, so no sign or blank passes and stoull cannot overflow or
  // throw.
  if (text.empty() || text.size() > 10 || text.find_first_not_of("0123456789") != std::string::npos)
    return false;
  const uint64_t value = std::stoull(text);
  *level = uint32_t(value);
  // The 64-bit value is compared, not the narrowed one: 4294967297 would be stored as 1 but is
  // refused here. `level` is set even then, so it counts only when the result is true.
  return value <= kLevelMax;
}

int List(UsersFile& file, const Arguments&, const Run& run) {
  PrintBoardTable(MakeBoard(file.players), run.out);
  return kExitOk;
}

int SetLevel(UsersFile& file, const Arguments& args, const Run& run) {
  const std::string& name = args[0];
  uint32_t level;
  if (!ParseLevel(args[1], &level)) {
    run.err << "quizlark-admin: the level must be a whole number from 0 to " << kLevelMax
            << ", not '" << args[1] << "'\n";
    return kExitUsage;
  }
  const size_t count = CountMatching(file, name);
  if (count == 0) return NoSuchPlayer(file, name, run.err);
  if (!MayRewrite(file, run)) return kExitFindings;
  for (data::PlayerLine& line : file.players)
    if (Matches(line, name)) line.level = level;
  return Save(file,
              "Set the level of " + Shown(name) + " to " + std::to_string(level) + " (" +
                  Records(count) + ")",
              run);
}

int Rename(UsersFile& file, const Arguments& args, const Run& run) {
  const std::string &from = args[0], &to = args[1];
  if (!data::IsStorableName(to.c_str())) {
    run.err << "quizlark-admin: '" << Shown(to) << "' cannot be a player name (1 to "
            << data::kNameMax << " characters, no blanks or control characters)\n";
    return kExitUsage;
  }
  const size_t count = CountMatching(file, from);
  if (count == 0) return NoSuchPlayer(file, from, run.err);
  // A record that matches both names is no clash, so a change of case alone, such as bob to Bob,
  // goes through. Another player's record under the new name stops the rename, since the two could
  // no longer be told apart by name.
  for (const data::PlayerLine& line : file.players) {
    if (Matches(line, to) && !Matches(line, from)) {
      run.err << "quizlark-admin: a player named '" << Shown(line.name)
              << "' already exists; rename that one first or remove it\n";
      return kExitPlayer;
    }
  }
  if (!MayRewrite(file, run)) return kExitFindings;
  for (data::PlayerLine& line : file.players)
    if (Matches(line, from)) data::CopyText(line.name, sizeof line.name, to.c_str());
  return Save(file, "Renamed " + Shown(from) + " to " + Shown(to) + " (" + Records(count) + ")",
              run);
}

// The records of one name become one, where the first of them stands: the
// scores added, the highest level, the latest answer and the spelling of the
// record that answered last.
int Merge(UsersFile& file, const Arguments& args, const Run& run) {
  const std::string& name = args[0];
  const size_t count = CountMatching(file, name);
  if (count == 0) return NoSuchPlayer(file, name, run.err);
  if (count == 1) {
    run.out << "Only one record of " << Shown(name) << ": nothing to merge\n";
    return kExitOk;
  }
  // The rewrite gate comes first, so the operator is not asked about a change that would be
  // refused anyway.
  if (!MayRewrite(file, run) ||
      !Confirmed("Merge " + Records(count) + " of " + Shown(name) + " in " + file.path + "?", run))
    return kExitFindings;
  std::vector<data::PlayerLine> players;
  // The old size serves as "none yet" because no index into `players` can reach it: at the first
  // match fewer records than that have been copied.
  size_t mergedAt = file.players.size();  // none yet
  uint64_t score = 0;
  for (const data::PlayerLine& line : file.players) {
    if (!Matches(line, name)) {
      players.push_back(line);
      continue;
    }
    // Summed in 64 bits and cut to kScoreMax after the loop: 2000000000 and 1000000000 give
    // 2147483647 rather than a number too large for the file.
    score += line.score;
    // The first match is copied whole and keeps its place; later ones are folded into it and not
    // copied. A, bob, C, Bob becomes A, the merged record, C.
    if (mergedAt == file.players.size()) {
      mergedAt = players.size();
      players.push_back(line);
      continue;
    }
    data::PlayerLine& merged = players[mergedAt];
    merged.level = std::max(merged.level, line.level);
    // Strictly later, so on equal times the spelling of the earlier record stays.
    if (line.lastAnswerTime > merged.lastAnswerTime) {
      merged.lastAnswerTime = line.lastAnswerTime;
      data::CopyText(merged.name, sizeof merged.name, line.name);
    }
  }
  players[mergedAt].score = uint32_t(std::min<uint64_t>(score, kScoreMax));
  // Built before `players` is moved from, as it reads the merged name.
  const std::string done =
      "Merged " + Records(count) + " of " + Shown(name) + " into " + Shown(players[mergedAt].name);
  file.players = std::move(players);
  return Save(file, done, run);
}

int Remove(UsersFile& file, const Arguments& args, const Run& run) {
  const std::string& name = args[0];
  const size_t count = CountMatching(file, name);
  if (count == 0) return NoSuchPlayer(file, name, run.err);
  if (!MayRewrite(file, run) ||
      !Confirmed("Remove " + Records(count) + " of " + Shown(name) + " from " + file.path + "?",
                 run))
    return kExitFindings;
  // Closes the gaps and keeps the other records in their order. The message uses the count taken
  // earlier, since none match afterwards.
  file.players.erase(
      std::remove_if(file.players.begin(), file.players.end(),
                     [&](const data::PlayerLine& line) { return Matches(line, name); }),
      file.players.end());
  return Save(file, "Removed " + Shown(name) + " (" + Records(count) + ")", run);
}

int ResetScores(UsersFile& file, const Arguments&, const Run& run) {
  if (!MayRewrite(file, run) ||
      !Confirmed("Reset the scores of " + Records(file.players.size()) + " in " + file.path + "?",
                 run))
    return kExitFindings;
  for (data::PlayerLine& line : file.players) line.score = 0;
  return Save(file, "Reset the scores of " + Records(file.players.size()), run);
}

struct Command {
  const char* name;
  // How many arguments follow the command name; --yes is not among them, as it arrives in Options.
  size_t arguments;
  const char* usage;
  int (*run)(UsersFile&, const Arguments&, const Run&);
  // True makes ManagePlayers take the folder before it reads the file; list reads without the
  // lock.
  bool changes;  // the file
};

const Command kCommands[] = {
    {"list", 0, "list", List, false},
    {"set-level", 2, "set-level NAME LEVEL", SetLevel, true},
    {"rename", 2, "rename OLD NEW", Rename, true},
    {"merge", 1, "merge NAME [--yes]", Merge, true},
    {"remove", 1, "remove NAME [--yes]", Remove, true},
    {"reset-scores", 0, "reset-scores [--yes]", ResetScores, true},
};

// The users file's folder held as a bot holds it, for as long as a change
// takes: no bot starts on it meanwhile.
struct HeldFolder {
  data::FolderLock lock;
  // Runs on each way out of ManagePlayers, early returns included, and also for list, which never
  // asked for the lock.
  ~HeldFolder() { data::ReleaseFolder(&lock); }
};

// A bot on the folder saves its own memory of the players after every
// correct answer, so a change made while it runs is undone; it is refused
// unless forced. False, said on `err`, when refused.
bool TakeFolder(const std::string& path, const Options& options, HeldFolder* held,
                std::ostream& err) {
  // Empty for a bare file name, hence the "." in the note below.
  const std::string folder = std::filesystem::path(path).parent_path().string();
  // Only a folder held elsewhere, without --force, refuses the change. With --force, or where
  // locks are missing or the folder cannot be opened, the change goes on without a lock.
  switch (data::LockFolder(folder.c_str(), &held->lock)) {
    case data::FolderLockResult::kHeldElsewhere:
      if (options.force) return true;
      err << "quizlark-admin: a bot";
      if (held->lock.holderProcess) err << " (process " << held->lock.holderProcess << ")";
      err << " is running on " << path
          << ": its next save would undo this change; stop it first (--force changes it "
             "anyway)\n";
      return false;
    case data::FolderLockResult::kNoLocking:
      err << "quizlark-admin: note: the file system of " << (folder.empty() ? "." : folder)
          << " has no locks, so a bot running on it cannot be seen\n";
      return true;
    case data::FolderLockResult::kLocked:
    case data::FolderLockResult::kCannotOpen:  // a folder the tool cannot write: the save says so
      break;
  }
  return true;
}

}  // namespace

int ManagePlayers(const std::vector<std::string>& args, const Options& options, std::istream& in,
                  bool inIsTerminal, std::ostream& out, std::ostream& err) {
  for (const Command& command : kCommands) {
    // `args` must hold at least FILE and the command, as args[1] is read before the count is
    // checked.
    if (args[1] != command.name) continue;
    // The 2 stands for FILE and the command: set-level needs 4 in all, with NAME and LEVEL.
    if (args.size() != 2 + command.arguments) {
      err << "usage: quizlark-admin players FILE " << command.usage << "\n";
      return kExitUsage;
    }
    HeldFolder held;
    // The lock comes before the read, so that a bot cannot start and save between the read and the
    // write.
    if (command.changes && !TakeFolder(args[0], options, &held, err)) return kExitBotRunning;
    UsersFile file;
    if (!ReadUsersFile(args[0], &file, &err, err)) return kExitFile;
    const Run run{options, in, inIsTerminal, out, err};
    std::vector<FileScore> before;
    // The scores are taken before the command runs, because its save replaces them in the file.
    ReadFileScores(args[0], &before);
    // Starts at the command name, for the note; the command's own function gets just what follows
    // the name.
    const Arguments commandArgs(args.begin() + 1, args.end());
    const int status = command.run(file, Arguments(args.begin() + 2, args.end()), run);
    // A failed or refused command leaves no note. list, and a merge that finds one record, also
    // end in kExitOk and get here with nothing written.
    if (status == kExitOk) NotePlayersChange(args[0], before, commandArgs, err);
    return status;
  }
  err << "quizlark-admin: unknown players command '" << Shown(args[1])
      << "' (list, set-level, rename, merge, remove, reset-scores)\n";
  return kExitUsage;
}
