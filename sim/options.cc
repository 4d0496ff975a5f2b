/*
 * Parses the command line into SimOptions in two stages. ParseOptions walks the arguments,
 * separates each name from its value and has Apply check and store it; after that it tests the
 * combinations, which need the finished result. The first mistake ends the parse with an error,
 * and by then some options may already be stored, so the result counts only when true is returned.
 */
#include "options.h"

#include <errno.h>
#include <stdlib.h>
#include <time.h>

#include "bnet/account_names.h"
#include "bots.h"
#include "server.h"
#include "text.h"
#include "visible_text.h"

// The limits and defaults in this text are typed by hand, so a change to kMaxBots, kMaxSpeed or a
// default in SimOptions needs one here too.
const char kUsage[] =
    "Usage: quizlark-sim [options]\n"
    "Plays a Battle.net channel around the Quizlark plug-in, at the terminal.\n"
    "\n"
    "  --bots N         N simulated players (0 to 12, default 0)\n"
    "  --dir DIR        work in DIR, with its triviaquestions.txt, triviausers.txt\n"
    "                   and quizlark.cfg (default: a fresh directory with the\n"
    "                   starter questions)\n"
    "  --account NAME   the plug-in's account (default Quizlark)\n"
    "  --player NAME    who speaks your plain lines (default You)\n"
    "  --speed X        run the clock X times faster than real time\n"
    "  --script FILE    replay a scenario as fast as possible and print the transcript\n"
    "  --seed N         the same seed plays the same game (default: random; 1 with --script)\n"
    "  --start DATE     the virtual clock starts at 00:00 UTC of DATE, YYYY-MM-DD\n"
    "                   (with --script or --speed; default 2026-01-01)\n"
    "  --history FILE   keep the score history in FILE (default: quizlark-history.jsonl\n"
    "                   in the working directory)\n"
    "  --no-history     keep no history\n"
    "  --board-html FILE, --board-json FILE\n"
    "                   after a save, write the leader board as a page or as JSON\n"
    "  --board-every N  at most once every N seconds of the sim's clock (default 60)\n"
    "  --quota          apply a real server's flood budget to the plug-in's lines\n"
    "  --trace          show every packet between the server and the plug-in\n"
    "  --help           this text\n"
    "  --version        the version of Quizlark\n"
    "\n"
    "At the prompt: text speaks as you, NAME: text speaks as NAME, /trivia on\n"
    "starts a game; /help lists the commands.\n";

namespace {

// Takes a number only if the whole text is one and it lies from low to high, both included; *value
// is untouched on failure.
bool ReadNumber(const std::string& text, double low, double high, double* value) {
  if (text.empty()) return false;
  char* end = nullptr;
  errno = 0;
  const double number = strtod(text.c_str(), &end);
  // errno catches a number too large for a double, *end catches trailing text as in "5x", and the
  // negated comparison also refuses NaN, which compares false with everything.
  if (errno || *end || !(number >= low && number <= high)) return false;
  *value = number;
  return true;
}

// Lets only digits through to strtod, which would otherwise accept "+3", "1e3", "0x10" or a
// leading blank. An empty text passes the digit test but is refused by ReadNumber.
bool ReadWhole(const std::string& text, double low, double high, double* value) {
  return text.find_first_not_of("0123456789") == std::string::npos &&
         ReadNumber(text, low, high, value);
}

// A date YYYY-MM-DD from 1970 to 9999 as the clock's units at its midnight UTC.
bool ReadDate(const std::string& text, uint64_t* start) {
  struct tm date = {};
  const char* end = strptime(text.c_str(), "%Y-%m-%d", &date);
  // strptime would also take 2026-1-5, hence the fixed length of 10. tm_year counts from 1900, so
  // 70 is 1970 and 8099 is 9999.
  if (text.size() != 10 || !end || *end || date.tm_year < 70 || date.tm_year > 8099) return false;
  // Kept aside because timegm rewrites the date it is given: February 30 comes back as March 2,
  // and the changed month gives it away.
  const int month = date.tm_mon, day = date.tm_mday;
  const time_t seconds = timegm(&date);
  if (date.tm_mon != month || date.tm_mday != day) return false;  // 2026-02-30
  // The result counts 100-ns units since 1601, so 1970-01-01 becomes 116444736000000000. An
  // accepted date is thus never 0, which leaves 0 free to mean that no start was given.
  constexpr uint64_t kUnixEpochAs1601Seconds = 11644473600ULL;
  *start = (uint64_t(seconds) + kUnixEpochAs1601Seconds) * 10000000ULL;
  return true;
}

constexpr size_t kShownArgument = 40;  // of a wrong argument, in its error

// An argument as an error shows it: cut, and safe for the terminal.
std::string ShownArgument(const std::string& argument) {
  // The cut comes before the conversion, so the limit counts characters as they were typed.
  const std::string cut =
      argument.size() <= kShownArgument ? argument : argument.substr(0, kShownArgument) + "...";
  return terminal::VisibleText(cut);
}

// A name listed here or in TakesValue also needs a branch in Apply, which returns true without
// storing anything for a name it does not handle.
bool IsFlag(const std::string& name) {
  return name == "--quota" || name == "--trace" || name == "--no-history" || name == "--help" ||
         name == "-h" || name == "--version";
}

bool TakesValue(const std::string& name) {
  for (const char* option :
       {"--dir", "--script", "--account", "--player", "--bots", "--seed", "--speed", "--start",
        "--history", "--board-html", "--board-json", "--board-every"})
    if (name == option) return true;
  return false;
}

// A known option with its value; false with `error`.
bool Apply(const std::string& name, const std::string& value, SimOptions* options,
           std::string* error) {
  double number = 0;
  if (name == "--quota") {
    options->quota = true;
  } else if (name == "--trace") {
    options->trace = true;
  } else if (name == "--no-history") {
    options->noHistory = true;
  } else if (name == "--history") {
    options->history = value;
  } else if (name == "--board-html") {
    options->boardHtml = value;
  } else if (name == "--board-json") {
    options->boardJson = value;
  } else if (name == "--board-every") {
    if (!ReadWhole(value, 1, 86400, &number)) {
      *error = "--board-every takes a number of seconds from 1 to 86400";
      return false;
    }
    options->boardEverySeconds = int(number);
  } else if (name == "--help" || name == "-h") {
    options->help = true;
  } else if (name == "--version") {
    options->version = true;
  } else if (name == "--dir") {
    options->dir = value;
  } else if (name == "--script") {
    options->script = value;
  } else if (name == "--account" || name == "--player") {
    // Both names share one check here; whether they differ from each other is tested in
    // ParseOptions, once both are final.
    if (!IsUserName(value)) {
      *error = name + " takes a user name (letters, digits and -_.[]()`#*@, at most 63)";
      return false;
    }
    (name == "--account" ? options->account : options->player) = value;
  } else if (name == "--bots") {
    if (!ReadWhole(value, 0, kMaxBots, &number)) {
      *error = "--bots takes a number from 0 to " + std::to_string(kMaxBots);
      return false;
    }
    options->bots = int(number);
  } else if (name == "--seed") {
    if (!ReadWhole(value, 0, 4294967295.0, &number)) {
      *error = "--seed takes a number from 0 to 4294967295";
      return false;
    }
    // A separate mark, because 0 is a valid seed and cannot stand for "not given".
    options->seeded = true;
    // A double holds every whole number up to 4294967295 exactly, so the conversion loses nothing.
    options->seed = uint32_t(number);
  } else if (name == "--start") {
    if (!ReadDate(value, &options->start)) {
      *error = "--start takes a date such as 2026-01-05 (YYYY-MM-DD)";
      return false;
    }
  } else if (name == "--speed") {
    // ReadNumber accepts its lower bound, so 0 needs its own test: a speed of 0 means real time in
    // SimOptions. Fractions such as 0.5 pass and slow the clock down.
    if (!ReadNumber(value, 0, kMaxSpeed, &number) || number <= 0) {
      *error = "--speed takes a number above 0 and at most 1000";
      return false;
    }
    options->speed = number;
  }
  return true;
}

}  // namespace

// "--name value" and "--name=value" alike; a word starting with "--" is
// never taken as a value.
bool ParseOptions(int argc, char** argv, SimOptions* options, std::string* error) {
  // An option given twice is applied twice, so the later value wins.
  for (int i = 1; i < argc; ++i) {
    std::string name = argv[i], value;
    if (!StartsWith(name, "-") || name == "-" || name == "--") {
      *error = "unexpected argument \"" + ShownArgument(name) +
               "\" (options start with --; a file name with a blank needs quotes)";
      return false;
    }
    // The first equals sign divides, so "--dir=a=b" gives the name --dir and the value "a=b". Only
    // names with two dashes are divided; "-h=1" stays whole and is unknown.
    const size_t equals = name.find('=');
    const bool inlineValue = StartsWith(name, "--") && equals != std::string::npos;
    if (inlineValue) name.resize(equals);
    if (!IsFlag(name) && !TakesValue(name)) {
      *error = "unknown option " + ShownArgument(name);
      return false;
    }
    if (inlineValue && IsFlag(name)) {
      *error = name + " takes no value";
      return false;
    }
    if (inlineValue) {
      // Taken from argv again, because name has already been cut at the equals sign.
      value = std::string(argv[i]).substr(equals + 1);
      if (StartsWith(value, "--")) {
        *error = name + " needs a value that does not start with --";
        return false;
      }
    } else if (!IsFlag(name)) {
      // Only two dashes mark an option here, so in "--bots -5" the -5 is taken as the value and
      // then refused by ReadWhole.
      if (i + 1 >= argc || StartsWith(argv[i + 1], "--")) {
        *error = name + " needs a value" +
                 (i + 1 < argc ? ", not the option " + ShownArgument(argv[i + 1]) : std::string());
        return false;
      }
      // Moves i on as well, so the loop does not read the value as an option.
      value = argv[++i];
    }
    if (!Apply(name, value, options, error)) return false;
  }
  // These tests wait until the loop is done, so the order of the options on the command line does
  // not matter.
  if (!options->script.empty() && options->speed > 0) {
    *error = "--script runs as fast as it can; leave out --speed";
    return false;
  }
  if (options->start && options->script.empty() && options->speed == 0) {
    *error = "--start needs --script or --speed: the real clock cannot be moved";
    return false;
  }
  if (options->noHistory && !options->history.empty()) {
    *error = "--history and --no-history exclude each other";
    return false;
  }
  // Defaults count too: --account You clashes with the default player even when --player is not
  // given.
  if (bnet::SameAccount(options->account, options->player)) {
    *error = "--player must differ from --account";
    return false;
  }
  return true;
}
