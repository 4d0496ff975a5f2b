// quizlark-admin: the operator's tool for the plug-in's data files. It
// judges question and users files with the plug-in's own loader code,
// imports questions from other formats, manages the users file and
// publishes the leader board.
#include <stdint.h>
#include <unistd.h>

#include <iostream>
#include <string>
#include <vector>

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

const char kUsage[] =
    "usage: quizlark-admin check-questions FILE\n"
    "       quizlark-admin check-questions FILE --list-give-away|--list-chatter|--list-surname\n"
    "       quizlark-admin check-users FILE\n"
    "       quizlark-admin import csv|star|blocks|bsd IN OUT [--force] [--in-place]\n"
    "       quizlark-admin players FILE list\n"
    "       quizlark-admin players FILE set-level NAME LEVEL\n"
    "       quizlark-admin players FILE rename OLD NEW\n"
    "       quizlark-admin players FILE merge NAME [--yes]\n"
    "       quizlark-admin players FILE remove NAME [--yes]\n"
    "       quizlark-admin players FILE reset-scores [--yes]\n"
    "       quizlark-admin leaderboard FILE [--html OUT] [--json OUT]\n"
    "                      [--history FILE [--tz ZONE] [--at TIME]]\n"
    "       quizlark-admin history record USERS [--history FILE]\n"
    "       quizlark-admin questions-report HISTORY [QUESTIONS] [--json]\n"
    "       quizlark-admin packs combine OUT PACK... [--force]\n"
    "       quizlark-admin --version\n"
    "A command that rewrites a file keeps the old one as FILE.bak.1, older\n"
    "copies shifted up to FILE.bak.5 (--backups N keeps N). players commands\n"
    "also take --force: write although lines the plug-in reads differently\n"
    "from how they look are written as it reads them.\n"
    "Stop the host before changing its users file.\n";

int UnknownCommand() {
  std::cerr << kUsage;
  return kExitUsage;
}

struct Command {
  const char* name;
  size_t fewestArguments, mostArguments;
  const char* options;
  int (*run)(const Arguments&, const Options&);
};

const Command kCommands[] = {
    {"check-questions", 1, 1, "--list-give-away --list-chatter --list-surname",
     [](const Arguments& args, const Options& options) {
       for (const GiveAway kind : {GiveAway::kQuestionWord, GiveAway::kChatter, GiveAway::kSurname})
         if (options.list == GiveAwayName(kind))
           return ListGiveAways(args[0], kind, std::cout, std::cerr);
       return CheckQuestions(args[0], std::cout, std::cerr);
     }},
    {"check-users", 1, 1, "",
     [](const Arguments& args, const Options&) {
       return CheckUsers(args[0], std::cout, std::cerr);
     }},
    {"import", 3, 3, "--force --in-place --backups",
     [](const Arguments& args, const Options& options) {
       return ImportQuestions(args[0], args[1], args[2], options, std::cout, std::cerr);
     }},
    {"players", 2, 4, "--force --yes --backups",
     [](const Arguments& args, const Options& options) {
       return ManagePlayers(args, options, std::cin, isatty(0) != 0, std::cout, std::cerr);
     }},
    {"packs", 3, SIZE_MAX, "--force --backups",
     [](const Arguments& args, const Options& options) {
       if (args[0] != "combine") return UnknownCommand();
       return CombinePacks(args[1], Arguments(args.begin() + 2, args.end()), options, std::cout,
                           std::cerr);
     }},
    {"history", 2, 4, "",
     [](const Arguments& args, const Options&) {
       return RecordHistory(args, std::cout, std::cerr);
     }},
    {"questions-report", 1, 3, "",
     [](const Arguments& args, const Options&) {
       return ReportQuestions(args, std::cout, std::cerr);
     }},
    {"leaderboard", 3, 11, "",
     [](const Arguments& args, const Options&) {
       return PublishLeaderboard(args, std::cout, std::cerr);
     }},
};

}  // namespace

int main(int argc, char** argv) {
  const Arguments args(argv + (argc > 0), argv + argc);
  if (!args.empty() && (args[0] == "help" || args[0] == "--help")) {
    std::cout << kUsage;
    return kExitOk;
  }
  if (args.size() == 1 && args[0] == "--version") {
    std::cout << "quizlark-admin " QUIZLARK_VERSION "\n";
    return kExitOk;
  }
  for (const Command& command : kCommands) {
    if (args.empty() || args[0] != command.name) continue;
    Arguments rest(args.begin() + 1, args.end());
    Options options;
    if (!TakeOptions(&rest, command.options, &options, std::cerr)) return kExitUsage;
    if (rest.size() < command.fewestArguments || rest.size() > command.mostArguments) break;
    return command.run(rest, options);
  }
  return UnknownCommand();
}
