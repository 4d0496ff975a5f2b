/*
 * Builds a ranked board from a users file and publishes it as an HTML page, a JSON document or a
 * table on the terminal. PublishLeaderboard checks options and targets first, then reads the
 * players, has MakeBoard rank them through the plug-in's own player list, and adds period boards
 * when a history is given. The texts are made by functions that return strings, and the files are
 * replaced only at the end. What the page and the JSON begin with also serves to recognise them on
 * the next run, so the writers and MayWriteOver must change together.
 */
#include "leaderboard.h"

#include <stdio.h>
#include <time.h>

#include <algorithm>
#include <filesystem>
#include <iomanip>

#include "2_data/text.h"
#include "4_game/game_state.h"
#include "4_game/leaders.h"
#include "admin_files.h"
#include "exit_status.h"
#include "period_boards.h"
#include "rfc3339.h"
#include "shown_text.h"
#include "users_file.h"
#include "visible_text.h"
#include "wall_date.h"

// Names are 8-bit text; bytes 128 to 255 are read as Latin-1.
std::string HtmlEscaped(const std::string& text) {
  std::string escaped;
  for (const char c : text) {
    // Taken as unsigned, since char may be signed and would print a negative number. Byte 233
    // becomes "&#233;", which keeps the page plain ASCII and so valid under its UTF-8 charset.
    const unsigned char byte = static_cast<unsigned char>(c);
    if (c == '&')
      escaped += "&amp;";
    else if (c == '<')
      escaped += "&lt;";
    else if (c == '>')
      escaped += "&gt;";
    else if (c == '"')
      escaped += "&quot;";
    else if (byte >= 128 || c == '\'')
      escaped += "&#" + std::to_string(byte) + ";";
    else
      escaped += c;
  }
  return escaped;
}

std::string JsonString(const std::string& text) {
  std::string json = "\"";
  for (const char c : text) {
    const unsigned char byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      json += '\\';
      json += c;
    } else if (c == '\r') {
      json += "\\r";
    } else if (c == '\n') {
      json += "\\n";
    } else if (byte < ' ' || byte >= 127) {
      // Six characters and the terminating zero fit, as a byte never needs more than the four hex
      // digits.
      char escape[8];
      snprintf(escape, sizeof escape, "\\u%04x", byte);
      json += escape;
    } else {
      json += c;
    }
  }
  return json + "\"";
}

namespace {

// The doctype must stay first and the title within the first kHeadMax bytes, or MayWriteOver no
// longer knows the page as one of ours and refuses to replace it.
const char kPageHead[] = R"(<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>Quizlark leader board</title>
<style>
  body { margin: 0; background: #f4f1ea; color: #22252b; font: 16px/1.45 "DejaVu Sans", Verdana, sans-serif; }
  main { max-width: 46rem; margin: 2.5rem auto; padding: 0 1rem; }
  h1 { margin: 0 0 .2rem; font-size: 1.9rem; }
  h2 { margin: 2rem 0 .6rem; font-size: 1.15rem; }
  .summary { margin: 0 0 1.4rem; color: #666a72; }
  table { width: 100%; border-collapse: collapse; background: #fff; border-radius: 8px;
          overflow: hidden; box-shadow: 0 1px 3px rgba(0,0,0,.12); }
  th, td { padding: .55rem .9rem; text-align: left; }
  th { background: #2f4858; color: #fff; font-weight: 600; font-size: .9rem; letter-spacing: .03em; }
  tbody tr:nth-child(even) { background: #f8f7f4; }
  td.rank, td.score { font-variant-numeric: tabular-nums; }
  td.score, th.score { text-align: right; }
  td.rank { width: 3.5rem; font-weight: 700; }
  tr.rank-1 td.rank { color: #b8860b; } tr.rank-2 td.rank { color: #7d7f85; } tr.rank-3 td.rank { color: #a0522d; }
  td.when { color: #666a72; font-size: .9rem; }
  .moderator { margin-left: .5rem; padding: .05rem .45rem; border-radius: 4px; background: #e3ecf2;
               color: #2f4858; font-size: .75rem; }
  pre { margin: 0; padding: .9rem 1rem; background: #fff; border-radius: 8px;
        box-shadow: 0 1px 3px rgba(0,0,0,.12); font: 14px/1.5 "DejaVu Sans Mono", monospace; }
</style>
</head>
<body>
<main>
<h1>Quizlark leader board</h1>
)";

const char kPageFoot[] = "</main>\n</body>\n</html>\n";

// Must match the title in kPageHead letter for letter.
const char kPageTitle[] = "<title>Quizlark leader board</title>";
// BoardJson starts with this text, and what it adds next must match one of the kJsonNext entries,
// spaces included.
const char kJsonStart[] = "{\n  \"players\": [";
// What follows the start: the first player, or the top ten of an empty board.
const char* const kJsonNext[] = {"\n    {\"rank\": ", "],\n  \"topTen\": "};
constexpr size_t kHeadMax = 1024;  // what is read of an existing output

bool StartsWith(const std::string& text, const std::string& start) {
  // Searching backwards from position 0 can match only at the very start, so the rest of the text
  // is not scanned.
  return text.rfind(start, 0) == 0;
}

// A page or JSON document of ours, or a file with nothing in it to lose,
// told by its first kilobyte.
bool MayWriteOver(const std::string& path) {
  std::error_code error;
  if (!std::filesystem::exists(path, error)) return true;
  std::string head;
  if (!ReadFileStart(path, kHeadMax, &head)) return true;  // the write says why it cannot
  const bool page =
      StartsWith(head, "<!DOCTYPE html>") && head.find(kPageTitle) != std::string::npos;
  // The array's size counts its terminating zero, hence the 1 taken off. When the start does not
  // match, the empty string fails both tests below.
  const std::string afterStart =
      StartsWith(head, kJsonStart) ? head.substr(sizeof kJsonStart - 1) : "";
  const bool json = StartsWith(afterStart, kJsonNext[0]) || StartsWith(afterStart, kJsonNext[1]);
  return head.empty() || page || json;
}

bool Write(const std::string& path, const std::string& text, std::ostream& out, std::ostream& err) {
  if (!WriteReplacing(path, text, 0, err)) return false;
  out << "Wrote " << path << "\n";
  return true;
}

}  // namespace

// Works through the global data::playerDatabase, so ranks come from the plug-in's code and not
// from a second ranking here. The rows are copies and do not depend on that list afterwards.
Board MakeBoard(const std::vector<data::PlayerLine>& players) {
  LoadPlayerList(players);
  Board board;
  ForEach(data::playerDatabase.list, [&](data::UserRecord* player) {
    board.rows.push_back(
        {player->name, player->rank, player->level, player->score, player->lastAnswerTime});
  });
  // Stable, so players who share a rank stay in the order of the plug-in's list.
  std::stable_sort(board.rows.begin(), board.rows.end(),
                   [](const BoardRow& a, const BoardRow& b) { return a.rank < b.rank; });
  char topTen[game::kTopTenTextSize];
  game::ComposeTopTen(topTen);
  board.topTen = topTen;
  return board;
}

// `periods` goes into the page as it is and must already be HTML with its names escaped; it is
// empty when there is no history. Player names and the top ten are escaped here.
std::string BoardHtml(const Board& board, const std::string& periods) {
  std::string page = kPageHead;
  page += "<p class=\"summary\">" + std::to_string(board.rows.size()) +
          (board.rows.size() == 1 ? " player" : " players") +
          ", ranked as the plug-in ranks them</p>\n" + periods;
  page +=
      "<table>\n<thead><tr><th>Rank</th><th>Player</th><th class=\"score\">Score</th>"
      "<th>Last correct answer</th></tr></thead>\n<tbody>\n";
  for (const BoardRow& row : board.rows) {
    page +=
        "<tr class=\"rank-" + std::to_string(row.rank) + "\"><td class=\"rank\">#" +
        std::to_string(row.rank) + "</td><td class=\"name\">" + HtmlEscaped(row.name) +
        (row.level >= data::kModeratorLevel ? "<span class=\"moderator\">moderator</span>" : "") +
        "</td><td class=\"score\">" + std::to_string(int32_t(row.score)) +
        "</td><td class=\"when\">" + UtcDateText(row.lastAnswerTime) + "</td></tr>\n";
  }
  page += "</tbody>\n</table>\n<h2>Profile top ten</h2>\n<pre class=\"top-ten\">" +
          HtmlEscaped(board.topTen) + "</pre>\n";
  return page + kPageFoot;
}

std::string BoardJson(const Board& board) {
  std::string json = kJsonStart;
  // Changes to a comma and newline after the first row, so the commas fall only between rows.
  const char* separator = "\n";
  for (const BoardRow& row : board.rows) {
    json += separator;
    json +=
        "    {\"rank\": " + std::to_string(row.rank) + ", \"name\": " + JsonString(row.name) +
        ", \"level\": " + std::to_string(int32_t(row.level)) +
        ", \"score\": " + std::to_string(int32_t(row.score)) + ", \"lastAnswer\": " +
        (IsoDateText(row.lastAnswerTime).empty() ? "null"
                                                 : JsonString(IsoDateText(row.lastAnswerTime))) +
        "}";
    separator = ",\n";
  }
  // An empty board closes the bracket at once, giving "players": [], which is the second start
  // that MayWriteOver accepts.
  json += board.rows.empty() ? "],\n" : "\n  ],\n";
  return json + "  \"topTen\": " + JsonString(board.topTen) + "\n}\n";
}

void PrintBoardTable(const Board& board, std::ostream& out) {
  std::vector<std::string> names;
  // The width of the heading "name", so that the column is never narrower than its title.
  size_t nameWidth = 4;
  for (const BoardRow& row : board.rows) {
    names.push_back(Shown(row.name));
    nameWidth = std::max(nameWidth, ShownWidth(names.back()));
  }
  // Pads by shown width because setw counts bytes, which can differ from the columns a name takes
  // up. With a widest name of 7, a name of width 4 gets 5 blanks, and the widest itself gets 2.
  const auto padded = [&](const std::string& name) {
    return name + std::string(nameWidth + 2 - ShownWidth(name), ' ');
  };
  out << std::left << std::setw(6) << "rank" << padded("name") << std::right << std::setw(6)
      << "level" << std::setw(12) << "score"
      << "  last answer\n";
  // `names` was filled in row order, so one index serves both.
  for (size_t at = 0; at < board.rows.size(); ++at) {
    const BoardRow& row = board.rows[at];
    out << std::left << std::setw(6) << ("#" + std::to_string(row.rank)) << padded(names[at])
        << std::right << std::setw(6) << int32_t(row.level) << std::setw(12) << int32_t(row.score)
        << "  " << UtcDateText(row.lastAnswerTime) << "\n";
  }
  out << board.rows.size() << (board.rows.size() == 1 ? " record\n" : " records\n");
}

int PublishLeaderboard(const std::string& users, const Options& options, std::ostream& out,
                       std::ostream& err) {
  const std::string &html = options.html, &json = options.json, &history = options.history;
  // With one file for both, the JSON would replace the page just written.
  if (!html.empty() && !json.empty() && SameFile(html, json)) {
    err << "quizlark-admin: the page and the JSON document need files of their own\n";
    return kExitUsage;
  }
  // Both targets are checked before either is written, so an unsuitable JSON target also leaves
  // the page untouched.
  for (const std::string* target : {&html, &json}) {
    if (target->empty()) continue;
    if (!IsWritableOutput(*target, err)) return kExitFile;
    if (MayWriteOver(*target)) continue;
    err << "quizlark-admin: " << *target
        << " is not a leader board page or JSON document this tool wrote; nothing written\n";
    return kExitFindings;
  }
  // The current time stands unless --at gives another; an --at that does not parse ends the
  // command.
  data::WallTime when = FromUnixSeconds(int64_t(time(nullptr)));
  if (!options.at.empty() && !ParseRfc3339(options.at, &when)) {
    err << "quizlark-admin: --at takes a time such as 2024-05-06T12:00:00Z, not '"
        << terminal::VisibleText(options.at) << "'\n";
    return kExitUsage;
  }
  // Done before the periods are made. An unknown zone is refused even when no history is given.
  if (!UseTimeZone(options.zone)) {
    err << "quizlark-admin: no time zone named '" << terminal::VisibleText(options.zone) << "'\n";
    return kExitUsage;
  }
  UsersFile file;
  if (!ReadUsersFile(users, &file, nullptr, err)) return kExitFile;
  const Board board = MakeBoard(file.players);
  Periods periods;
  // The periods are made before the first write, so a history that cannot be read leaves both
  // targets as they were.
  if (!history.empty() && !MakePeriods(history, board, when, &periods, err)) return kExitFile;
  const std::string periodsHtml = history.empty() ? "" : PeriodsHtml(periods);
  const std::string document =
      history.empty() ? BoardJson(board) : WithPeriodsJson(BoardJson(board), periods);
  // The page goes first. If the JSON write then fails, the new page stays in place and the exit
  // status tells of the failure.
  if (!html.empty() && !Write(html, BoardHtml(board, periodsHtml), out, err)) return kExitFile;
  if (!json.empty() && !Write(json, document, out, err)) return kExitFile;
  // The terminal gets a board only when no file was asked for, and with a history the periods take
  // the place of the plain table.
  if (html.empty() && json.empty()) {
    if (history.empty())
      PrintBoardTable(board, out);
    else
      PrintPeriods(periods, out);
  }
  return kExitOk;
}
