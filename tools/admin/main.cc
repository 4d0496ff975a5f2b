// quizlark-admin: the operator's tool for the plug-in's data files. It
// judges question files with the plug-in's own loader code, imports
// questions from other formats, manages the users file and publishes the
// leader board.
#include <iostream>
#include <string>
#include <vector>

#include "check_questions.h"
#include "exit_status.h"
#include "import_command.h"
#include "leaderboard.h"
#include "players_command.h"
#include "quizlark_version.h"

namespace {

using Arguments = std::vector<std::string>;

const char kUsage[] =
    "usage: quizlark-admin check-questions FILE\n"
    "       quizlark-admin import csv|star|blocks|bsd IN OUT\n"
    "       quizlark-admin players FILE list\n"
    "       quizlark-admin players FILE set-level NAME LEVEL\n"
    "       quizlark-admin players FILE rename OLD NEW\n"
    "       quizlark-admin players FILE merge NAME\n"
    "       quizlark-admin players FILE remove NAME\n"
    "       quizlark-admin players FILE reset-scores\n"
    "       quizlark-admin leaderboard FILE [--html OUT] [--json OUT]\n"
    "       quizlark-admin --version\n"
    "Stop the host before changing its users file.\n";

struct Command {
  const char* name;
  size_t fewestArguments, mostArguments;
  int (*run)(const Arguments&);
};

const Command kCommands[] = {
    {"check-questions", 1, 1,
     [](const Arguments& args) { return CheckQuestions(args[0], std::cout, std::cerr); }},
    {"import", 3, 3,
     [](const Arguments& args) {
       return ImportQuestions(args[0], args[1], args[2], std::cout, std::cerr);
     }},
    {"players", 2, 4,
     [](const Arguments& args) { return ManagePlayers(args, std::cout, std::cerr); }},
    {"leaderboard", 3, 5,
     [](const Arguments& args) { return PublishLeaderboard(args, std::cout, std::cerr); }},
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
    const size_t count = args.size() - 1;
    if (count < command.fewestArguments || count > command.mostArguments) break;
    return command.run(Arguments(args.begin() + 1, args.end()));
  }
  std::cerr << kUsage;
  return kExitUsage;
}
