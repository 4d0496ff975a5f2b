// The leader board as the plug-in holds it: the players of a users file
// ranked by the plug-in's own code, and the top-ten text it writes into its
// account profile; published as a self-contained HTML page or as JSON.
#pragma once

#include <stdint.h>

#include <ostream>
#include <string>
#include <vector>

#include "2_data/player_database.h"
#include "options.h"

struct BoardRow {
  std::string name;
  int32_t rank;
  uint32_t level, score;
  data::WallTime lastAnswerTime;
};

struct Board {
  std::vector<BoardRow> rows;  // by rank; within a rank newest record first
  std::string topTen;          // the profile text, CR LF after each entry
};

Board MakeBoard(const std::vector<data::PlayerLine>& players);

// `periods`: the period tabs and chart, placed above the all-time table.
std::string BoardHtml(const Board& board, const std::string& periods = "");
std::string BoardJson(const Board& board);

// Text of a page, bytes 128 to 255 read as Latin-1; a JSON string.
std::string HtmlEscaped(const std::string& text);
std::string JsonString(const std::string& text);

// The board as a table for a terminal, names through the escape filter,
// and the count of records.
void PrintBoardTable(const Board& board, std::ostream& out);

// leaderboard FILE [--html OUT] [--json OUT] [--history FILE [--tz ZONE]
// [--at TIME]]; with no output, the table (and the period boards).
int PublishLeaderboard(const std::string& users, const Options& options, std::ostream& out,
                       std::ostream& err);
