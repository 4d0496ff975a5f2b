// quizlark-admin: the operator's tool for the plug-in's data files. It
// judges question, users and configuration files with the plug-in's own
// loader code, imports questions from other formats, manages the users file
// and publishes the leader board.
#include <stdint.h>
#include <unistd.h>

#include <iostream>
#include <new>
#include <string>
#include <vector>

#include "check_config.h"
#include "check_questions.h"
#include "check_users.h"
#include "exit_status.h"
#include "history_command.h"
#include "import_command.h"
#include "leaderboard.h"
#include "options.h"
#include "packs_command.h"
#include "players_command.h"
#include "questions_report.h"
#include "quizlark_version.h"

namespace {

using Arguments = std::vector<std::string>;

// Printed once, after the usage of the commands. Its first line carries seven spaces so that it
// lines up under the text that follows "usage: ".
const char kUsageEnd[] =
    "       quizlark-admin --version\n"
    "A command that rewrites a file keeps the old one as FILE.bak.1, older\n"
    "copies shifted up to FILE.bak.5 (--backups N keeps N). players commands\n"
    "also take --force: write although lines the plug-in reads differently\n"
    "from how they look are written as it reads them, or a bot holds the folder.\n"
    "Stop the host before changing its users file.\n";

// The whole usage on standard error, for a command line the tool cannot read.
int WrongCommandLine();

// One row per command: Run checks the options and the count of arguments against it before `run`
// is called, so a `run` may index its arguments up to fewestArguments without a test of its own.
// The options are one string of names parted by spaces. The counts leave out the command's name
// and its options.
struct Command {
  const char* name;
  size_t fewestArguments, mostArguments;
  const char* options;
  const char* usage;  // its lines of the usage, each after "quizlark-admin "
  int (*run)(const Arguments&, const Options&);
};

// The order here is the order of the full usage. The lambdas capture nothing, which is what lets
// them be stored as plain function pointers.
const Command kCommands[] = {
    {"check-questions", 1, 1, "--list-parts --list-give-away --list-chatter --list-surname",
     "check-questions FILE [--list-parts|--list-give-away|--list-chatter|--list-surname]\n",
     [](const Arguments& args, const Options& options) {
       // At most one list is made: a later --list option replaces an earlier one in options.list.
       // With none given the list is empty and the full check runs.
       if (options.list == kListParts) return ListInParts(args[0], std::cout, std::cerr);
       for (const GiveAway kind : {GiveAway::kQuestionWord, GiveAway::kChatter, GiveAway::kSurname})
         if (options.list == GiveAwayName(kind))
           return ListGiveAways(args[0], kind, std::cout, std::cerr);
       return CheckQuestions(args[0], std::cout, std::cerr);
     }},
    {"check-users", 1, 1, "", "check-users FILE\n",
     [](const Arguments& args, const Options&) {
       return CheckUsers(args[0], std::cout, std::cerr);
     }},
    {"check-config", 1, 1, "", "check-config FILE\n",
     [](const Arguments& args, const Options&) {
       return CheckConfig(args[0], std::cout, std::cerr);
     }},
    {"import", 3, 3, "--force --in-place --backups",
     "import csv|star|blocks|bsd IN OUT [--force] [--in-place] [--backups N]\n",
     [](const Arguments& args, const Options& options) {
       return ImportQuestions(args[0], args[1], args[2], options, std::cout, std::cerr);
     }},
    {"players", 2, 4, "--force --yes --backups",
     "players FILE list\n"
     "players FILE set-level NAME LEVEL\n"
     "players FILE rename OLD NEW\n"
     "players FILE merge NAME [--yes]\n"
     "players FILE remove NAME [--yes]\n"
     "players FILE reset-scores [--yes]\n",
     [](const Arguments& args, const Options& options) {
       // Descriptor 0 is standard input, so the command learns whether it is a terminal or a pipe
       // or file.
       return ManagePlayers(args, options, std::cin, isatty(0) != 0, std::cout, std::cerr);
     }},
    {"leaderboard", 1, 1, "--html --json --history --tz --at",
     "leaderboard FILE [--html OUT] [--json OUT] [--history FILE [--tz ZONE] [--at TIME]]\n",
     [](const Arguments& args, const Options& options) {
       return PublishLeaderboard(args[0], options, std::cout, std::cerr);
     }},
    {"packs", 3, SIZE_MAX, "--force --in-place --backups",
     "packs combine OUT PACK... [--force] [--in-place] [--backups N]\n",
     [](const Arguments& args, const Options& options) {
       // The first argument is a subcommand the table cannot check. The minimum of three covers
       // "combine", OUT and one pack, so args[1] and begin() + 2 exist here.
       if (args[0] != "combine") return WrongCommandLine();
       return CombinePacks(args[1], Arguments(args.begin() + 2, args.end()), options, std::cout,
                           std::cerr);
     }},
    {"history", 2, 2, "--history", "history record USERS [--history FILE]\n",
     [](const Arguments& args, const Options& options) {
       if (args[0] != "record") return WrongCommandLine();
       return RecordHistory(args[1], options.history, std::cout, std::cerr);
     }},
    {"questions-report", 1, 2, "--json", "questions-report HISTORY [QUESTIONS] [--json OUT]\n",
     [](const Arguments& args, const Options& options) {
       // QUESTIONS may be left out; an empty name then stands for it.
       return ReportQuestions(args[0], args.size() > 1 ? args[1] : "", options.json, std::cout,
                              std::cerr);
     }},
};

// The lines of `usage`, the first after "usage: ", the others in line with it.
std::string UsageLines(const std::string& usage, bool first) {
  std::string lines;
  for (size_t at = 0; at < usage.size();) {
    // Each line of a usage must end in a line feed, the last one too: without it find gives npos,
    // `end` wraps to 0 and the loop starts again from the top without end.
    const size_t end = usage.find('\n', at) + 1;
    lines += std::string(first && at == 0 ? "usage: " : "       ") + "quizlark-admin " +
             usage.substr(at, end - at);
    at = end;
  }
  return lines;
}

std::string FullUsage() {
  std::string usage;
  // The text is still empty only for the first command, so "usage: " appears once and later
  // commands are indented to match.
  for (const Command& command : kCommands) usage += UsageLines(command.usage, usage.empty());
  return usage + kUsageEnd;
}

// Declared ahead of the table because commands in it call this, while the usage it prints is built
// from that same table.
int WrongCommandLine() {
  std::cerr << FullUsage();
  return kExitUsage;
}

// Takes its arguments by value, since TakeOptions removes the options from them; the count is
// checked on what remains. "import csv a b --force" therefore counts as three.
int Run(const Command& command, Arguments args) {
  const std::string usage = UsageLines(command.usage, true);
  Options options;
  // "--help" is added to what the row allows, so no row has to name it. TakeOptions has already
  // said what was wrong, so nothing more is printed here.
  if (!TakeOptions(&args, std::string(command.options) + " --help", usage, &options, std::cerr))
    return kExitUsage;
  // Answered before the count is checked, so "import --help" works without the three arguments
  // import needs.
  if (options.help) {
    std::cout << usage;
    return kExitOk;
  }
  if (args.size() < command.fewestArguments || args.size() > command.mostArguments)
    return WrongCommandLine();
  return command.run(args, options);
}

}  // namespace

int main(int argc, char** argv) {
  // A process can be started with argc 0; then there is no program name to skip and the list is
  // simply empty.
  const Arguments args(argv + (argc > 0), argv + argc);
  if (!args.empty() && (args[0] == "help" || args[0] == "--help")) {
    std::cout << FullUsage();
    return kExitOk;
  }
  if (args.size() == 1 && args[0] == "--version") {
    std::cout << "quizlark-admin " QUIZLARK_VERSION "\n";
    return kExitOk;
  }
  // With no arguments each row is passed over, and an unknown name matches none; both end in the
  // full usage and kExitUsage.
  for (const Command& command : kCommands) {
    if (args.empty() || args[0] != command.name) continue;
    try {
      return Run(command, Arguments(args.begin() + 1, args.end()));
    } catch (const std::bad_alloc&) {
      // Every input is bounded in size; what still does not fit is said.
      std::cerr << "quizlark-admin: out of memory\n";
      return kExitFile;
    }
  }
  return WrongCommandLine();
}
