// The period boards made from the score history: today, this week (ISO,
// Monday first) and this month in a time zone, beside all time; and the
// points per day of the top players over the last 30 days. The history is
// streamed once, in memory bounded by the number of players.
#pragma once

#include <stdint.h>

#include <ostream>
#include <string>
#include <vector>

#include "2_data/wall_time.h"
#include "leaderboard.h"

constexpr int kChartDays = 30;
constexpr size_t kChartPlayers = 5;

struct PeriodRow {
  std::string name;
  int32_t rank;  // 1 + the number of strictly greater points, as the plug-in ranks
  int64_t points, answers;
};

struct PeriodBoard {
  const char* id;       // "today", "week", "month", "all"
  const char* title;    // "Today", ...
  data::WallTime from;  // 0 for all time
  std::vector<PeriodRow> rows;
};

struct Periods {
  std::vector<PeriodBoard> boards;
  data::WallTime at = 0;
  std::string zone;
  std::vector<data::WallTime> dayStarts;  // kChartDays of them, oldest first
  std::vector<std::string> chartNames;
  std::vector<std::vector<int64_t>> chartPoints;  // [player][day]
};

// Sets the zone days begin in: a name of the zone database or a POSIX TZ
// rule; "" keeps the machine's. False for a zone it cannot find.
bool UseTimeZone(const std::string& zone);

// The boards as of `at`, from the history at `path` (warnings on `err`) and
// the all-time `board`; false, said on `err`, when it cannot be read.
bool MakePeriods(const std::string& path, const Board& board, data::WallTime at, Periods* periods,
                 std::ostream& err);

std::string PeriodsHtml(const Periods& periods);
// `document` with a "periods" member added at its end.
std::string WithPeriodsJson(const std::string& document, const Periods& periods);
void PrintPeriods(const Periods& periods, std::ostream& out);
