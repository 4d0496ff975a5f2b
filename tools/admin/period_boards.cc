/*
 * Builds boards for today, this week and this month from the history file, adds the all-time board
 * from the users file, and writes them as HTML, JSON or terminal text. UseTimeZone must run before
 * MakePeriods, because the day limits follow the zone of the process. MakePeriods replays the
 * events into one tally per account key and turns the tallies into ranked rows and chart lines in
 * Periods. The three writers only read that result, so they agree on ranks and order.
 */
#include "period_boards.h"

#include <stdlib.h>
#include <time.h>

#include <algorithm>
#include <filesystem>
#include <iomanip>
#include <unordered_map>

#include "bnet/account_names.h"
#include "history_command.h"
#include "history_file.h"
#include "rfc3339.h"
#include "score_state.h"
#include "visible_text.h"
#include "wall_date.h"

namespace {

// The values index the arrays of a Tally, the period starts, the ids and the titles, and kPeriods
// is their size; a new period needs an entry in each.
enum Period { kToday, kWeek, kMonth, kPeriods };

// What one account has gained so far in the replay. The zero initialisers matter: looking up a new
// key in the map makes an empty tally that can be added to at once. Entry n of `daily` belongs to
// entry n of dayStarts.
struct Tally {
  std::string name;
  int64_t points[kPeriods] = {}, answers[kPeriods] = {};
  int64_t allAnswers = 0;
  int64_t daily[kChartDays] = {};
};

time_t ToTimeT(data::WallTime time) { return time_t(UnixSeconds(time)); }

// Local midnight `daysBack` days before the day of `when`, `dayOfMonth` 1
// for the first of the month; mktime settles what a day of the zone is.
data::WallTime LocalDayStart(data::WallTime when, int daysBack, bool monthStart) {
  const time_t seconds = ToTimeT(when);
  struct tm local = *localtime(&seconds);
  local.tm_hour = local.tm_min = local.tm_sec = 0;
  // -1 lets mktime find out whether summer time holds at that midnight; the flag copied from
  // `when` could be wrong for another day and shift the result by an hour.
  local.tm_isdst = -1;
  if (monthStart) local.tm_mday = 1;
  // The day may fall to 0 or below, and mktime carries it into the month before: 3 March less 5 is
  // day -2, which is 26 February in a year without a leap day. Taking off 86400 seconds per day
  // would miss midnight where the clocks change.
  local.tm_mday -= daysBack;
  return FromUnixSeconds(int64_t(mktime(&local)));
}

int DaysSinceMonday(data::WallTime when) {
  const time_t seconds = ToTimeT(when);
  // tm_wday counts from Sunday as 0. Adding 6 modulo 7 makes Monday 0 and Sunday 6, so a week
  // begins on Monday.
  return (localtime(&seconds)->tm_wday + 6) % 7;
}

// Highest points first, equal points by account key, so the order does not depend on how the rows
// came in. Points 10, 7, 7, 3 get the ranks 1, 2, 2, 4.
std::vector<PeriodRow> Ranked(std::vector<PeriodRow> rows) {
  std::sort(rows.begin(), rows.end(), [](const PeriodRow& a, const PeriodRow& b) {
    return a.points != b.points ? a.points > b.points
                                : bnet::AccountKey(a.name) < bnet::AccountKey(b.name);
  });
  // Sorted by points: a rank is 1 + the rows before the first of its points.
  for (size_t at = 0; at < rows.size(); ++at)
    rows[at].rank =
        at > 0 && rows[at].points == rows[at - 1].points ? rows[at - 1].rank : int32_t(at + 1);
  return rows;
}

std::string Number(int64_t value) { return std::to_string(value); }

std::string TableHtml(const PeriodBoard& board) {
  if (board.rows.empty()) return "<p class=\"empty\">No correct answers yet.</p>\n";
  std::string html =
      "<table>\n<thead><tr><th>Rank</th><th>Player</th><th class=\"score\">Points</th>"
      "<th class=\"score\">Correct answers</th></tr></thead>\n<tbody>\n";
  for (const PeriodRow& row : board.rows)
    html += "<tr class=\"rank-" + Number(row.rank) + "\"><td class=\"rank\">#" + Number(row.rank) +
            "</td><td class=\"name\">" + HtmlEscaped(row.name) + "</td><td class=\"score\">" +
            Number(row.points) + "</td><td class=\"score\">" + Number(row.answers) + "</td></tr>\n";
  return html + "</tbody>\n</table>\n";
}

// One colour per charted player, picked by position. The lines and the legend use the same index,
// and MakePeriods cuts the players to kChartPlayers, so the index stays in range.
const char* const kColours[kChartPlayers] = {"#2f4858", "#b8860b", "#a0522d", "#33658a", "#86bbd8"};

// Points per day as lines over the days, the top players only.
std::string ChartSvg(const Periods& periods) {
  constexpr int kWidth = 600, kHeight = 220, kLeft = 40, kBottom = 30, kTop = 10;
  // Starts at 1 so that the scale below never divides by zero when there are no points to draw.
  int64_t most = 1;
  for (const auto& days : periods.chartPoints)
    for (const int64_t points : days) most = std::max(most, points);
  // The days share the width between the left margin and 10 units at the right: 550 units, with
  // one gap fewer than there are days, so the first and last day lie on the two edges.
  const double step = double(kWidth - kLeft - 10) / (kChartDays - 1);
  // 180 units of height stand for the highest value. SVG counts y downwards, so zero points lie at
  // y 190 and the highest value at y 10.
  const double scale = double(kHeight - kBottom - kTop) / double(most);
  std::string svg = "<svg class=\"chart\" viewBox=\"0 0 " + Number(kWidth) + " " + Number(kHeight) +
                    "\" role=\"img\" aria-label=\"Points per day, last 30 days\">\n";
  svg += "<line x1=\"" + Number(kLeft) + "\" y1=\"" + Number(kHeight - kBottom) + "\" x2=\"" +
         Number(kWidth - 10) + "\" y2=\"" + Number(kHeight - kBottom) +
         "\" stroke=\"#999\"/>\n<text x=\"4\" y=\"" + Number(kTop + 10) + "\">" + Number(most) +
         "</text>\n<text x=\"4\" y=\"" + Number(kHeight - kBottom) + "\">0</text>\n";
  // A label under each seventh day, from the oldest, leaves room between the dates.
  for (int day = 0; day < kChartDays; day += 7) {
    // 43200 seconds are half a day: the date is taken near midday and not at midnight, where a
    // difference of zone could give the neighbouring date. The part kept is month and day, "03-09"
    // of "2024-03-09".
    const std::string date =
        IsoDateText(periods.dayStarts[size_t(day)] + data::kUnitsPerSecond * 43200);
    svg += "<text x=\"" + Number(kLeft + int(step * day)) + "\" y=\"" + Number(kHeight - 8) +
           "\" text-anchor=\"middle\">" + date.substr(5, 5) + "</text>\n";
  }
  for (size_t player = 0; player < periods.chartNames.size(); ++player) {
    std::string points;
    for (int day = 0; day < kChartDays; ++day) {
      char xy[48];
      snprintf(xy, sizeof xy, "%s%.1f,%.1f", day ? " " : "", kLeft + step * day,
               kHeight - kBottom - scale * double(periods.chartPoints[player][size_t(day)]));
      points += xy;
    }
    // The title inside the line is what a browser shows when the pointer rests on it. The name is
    // escaped because it becomes markup text.
    svg += "<polyline fill=\"none\" stroke-width=\"2\" stroke=\"" + std::string(kColours[player]) +
           "\" points=\"" + points + "\"><title>" + HtmlEscaped(periods.chartNames[player]) +
           "</title></polyline>\n";
  }
  svg += "</svg>\n<ul class=\"legend\">\n";
  for (size_t player = 0; player < periods.chartNames.size(); ++player)
    svg += "<li><span style=\"background:" + std::string(kColours[player]) + "\"></span>" +
           HtmlEscaped(periods.chartNames[player]) + "</li>\n";
  return svg + "</ul>\n";
}

// The style element is left open on purpose: PeriodsHtml appends the rules of each tab and then
// closes it. The radio buttons are made transparent, not removed from display, so the keyboard can
// still reach them.
const char kTabsStyle[] = R"(<style>
  .tabs > input { position: absolute; opacity: 0; }
  .tabs > label { display: inline-block; padding: .45rem 1rem; margin-right: .3rem; cursor: pointer;
                  background: #e3ecf2; color: #2f4858; border-radius: 6px 6px 0 0; font-weight: 600; }
  .tabs > section { display: none; padding-top: .6rem; }
  .tabs .empty { color: #666a72; }
  .chart { width: 100%; height: auto; background: #fff; border-radius: 8px; font-size: 11px; fill: #666a72; }
  .legend { list-style: none; padding: 0; } .legend li { display: inline-block; margin-right: 1rem; }
  .legend span { display: inline-block; width: .8rem; height: .8rem; margin-right: .3rem; }
)";

// The address "#week" selects the button "tab-week", and slice(4) takes "tab-" off again when a
// tab is chosen. replaceState changes the address without adding a step to the browser's history.
// The page reloads after 60000 milliseconds, one minute.
const char kTabsScript[] = R"(<script>
(function () {
  var chosen = document.getElementById("tab-" + location.hash.slice(1));
  if (chosen) chosen.checked = true;
  document.querySelectorAll(".tabs > input").forEach(function (tab) {
    tab.addEventListener("change", function () {
      history.replaceState(null, "", "#" + tab.id.slice(4));
    });
  });
  setTimeout(function () { location.reload(); }, 60000);
})();
</script>
)";

}  // namespace

// Sets the zone for the whole process, which localtime and mktime then follow. An empty `zone`
// keeps what the environment says; false means the zone was refused and TZ left as it was.
bool UseTimeZone(const std::string& zone) {
  if (zone.empty()) {
    tzset();
    return true;
  }
#ifndef _WIN32
  // A name must be a zone of the database; a rule ("CET-1CEST") names offsets.
  const char* folder = getenv("TZDIR");
  const std::string base = folder && *folder ? folder : "/usr/share/zoneinfo";
  std::error_code error;
  const bool known = zone.find("..") == std::string::npos &&
                     std::filesystem::is_regular_file(base + "/" + zone, error);
  // A mistyped name has neither a file nor a digit and is refused here, as the C library would
  // quietly take it for UTC. "CET-1CEST" has no file but has a digit, so it passes as a rule.
  if (!known && zone.find_first_of("0123456789") == std::string::npos) return false;
  setenv("TZ", zone.c_str(), 1);
#else
  // Here a zone is accepted only as a rule with an offset, recognised by its digit; a plain name
  // such as "Europe/Paris" is refused.
  if (zone.find_first_of("0123456789") == std::string::npos) return false;
  _putenv_s("TZ", zone.c_str());
#endif
  tzset();
  return true;
}

// Replays the history up to `at` and fills `periods` anew. On false the boards and the chart are
// not renewed, while `at` and the day starts already are, so the result must not be used.
bool MakePeriods(const std::string& path, const Board& board, data::WallTime at, Periods* periods,
                 std::ostream& err) {
  periods->at = at;
  const data::WallTime starts[kPeriods] = {LocalDayStart(at, 0, false),
                                           LocalDayStart(at, DaysSinceMonday(at), false),
                                           LocalDayStart(at, 0, true)};
  periods->dayStarts.clear();
  // Runs from the oldest day to today, because the binary search below needs the starts in rising
  // order.
  for (int day = kChartDays - 1; day >= 0; --day)
    periods->dayStarts.push_back(LocalDayStart(at, day, false));
  std::unordered_map<std::string, Tally> tallies;
  const bool read = ReadHistoryTelling(
      path,
      [&](const HistoryEvent& event) {
        // Leaves out what came after the chosen moment, so boards can be made for a time in the
        // past.
        if (event.time > at) return;
        if (event.kind == EventKind::kRemove) {
          // The gains before a removal go with the account; if the name gains again later, it
          // starts from zero.
          tallies.erase(bnet::AccountKey(event.player));
        } else if (event.kind == EventKind::kRename) {
          const auto found = tallies.find(bnet::AccountKey(event.player));
          if (found == tallies.end()) return;
          // Copied before the erase, which ends the life of the found entry. Erasing first also
          // keeps a rename that changes only the spelling: both names may have one key, and an
          // erase after the insert would lose the tally. A tally already under the new name is
          // replaced.
          Tally moved = found->second;
          tallies.erase(found);
          moved.name = event.to;
          tallies[bnet::AccountKey(event.to)] = moved;
        } else if (event.kind == EventKind::kGain) {
          Tally& tally = tallies[bnet::AccountKey(event.player)];
          // The spelling of the latest gain is the one shown.
          tally.name = event.player;
          ++tally.allAnswers;
          for (int period = 0; period < kPeriods; ++period) {
            // Each period is tested by itself, since they do not nest: when a month begins on a
            // Wednesday, its first week started in the month before.
            if (event.time < starts[period]) continue;
            tally.points[period] += event.points;
            ++tally.answers[period];
          }
          // upper_bound finds the first day that starts after the event, so the event belongs to
          // the one before it. With starts 10, 20, 30 a time of 20 finds index 2 and counts for
          // day 1. A result of begin() means the event is older than the chart.
          const auto day =
              std::upper_bound(periods->dayStarts.begin(), periods->dayStarts.end(), event.time);
          if (day != periods->dayStarts.begin())
            tally.daily[day - periods->dayStarts.begin() - 1] += event.points;
        }
      },
      err);
  if (!read) return false;

  // The ids become element ids in the page, the names in its address and the keys of the JSON, so
  // changing one changes all three.
  static const char* const kIds[kPeriods] = {"today", "week", "month"};
  static const char* const kTitles[kPeriods] = {"Today", "This week", "This month"};
  periods->boards.clear();
  for (int period = 0; period < kPeriods; ++period) {
    std::vector<PeriodRow> rows;
    // A player appears in a period for having answered in it, whatever the points add up to. The
    // map has no fixed order; Ranked sorts the rows and replaces the rank 0.
    for (const auto& [key, tally] : tallies)
      if (tally.answers[period] > 0)
        rows.push_back({tally.name, 0, tally.points[period], tally.answers[period]});
    periods->boards.push_back({kIds[period], kTitles[period], starts[period], Ranked(rows)});
  }
  // All time: the users file as the plug-in ranks it.
  PeriodBoard all{"all", "All time", 0, {}};
  for (const BoardRow& row : board.rows) {
    const auto found = tallies.find(bnet::AccountKey(row.name));
    // The score is held unsigned but read as signed, so 4294967295 counts as -1. Rank and points
    // come from the users file whatever `at` is, while the answers are counted from the history
    // and are 0 for a player it does not hold.
    all.rows.push_back({row.name, row.rank, int64_t(int32_t(row.score)),
                        found == tallies.end() ? 0 : found->second.allAnswers});
  }
  periods->boards.push_back(all);

  // Holds pointers into `tallies`, which must not change from here on. Players whose points over
  // the charted days do not add up to more than zero get no line.
  std::vector<const Tally*> charted;
  for (const auto& [key, tally] : tallies) {
    int64_t sum = 0;
    for (const int64_t points : tally.daily) sum += points;
    if (sum > 0) charted.push_back(&tally);
  }
  auto sum = [](const Tally* tally) {
    int64_t total = 0;
    for (const int64_t points : tally->daily) total += points;
    return total;
  };
  std::sort(charted.begin(), charted.end(), [&](const Tally* a, const Tally* b) {
    return sum(a) != sum(b) ? sum(a) > sum(b)
                            : bnet::AccountKey(a->name) < bnet::AccountKey(b->name);
  });
  // Cut after the sort, so the players with the most points over the charted days remain.
  if (charted.size() > kChartPlayers) charted.resize(kChartPlayers);
  periods->chartNames.clear();
  periods->chartPoints.clear();
  for (const Tally* tally : charted) {
    periods->chartNames.push_back(tally->name);
    periods->chartPoints.emplace_back(tally->daily, tally->daily + kChartDays);
  }
  return true;
}

// The tabs work by style rules alone: a checked button shows the panel with its id. The sibling
// selector "~" reaches only later siblings, so the buttons are written in a first loop and the
// sections in a second, within one div.
std::string PeriodsHtml(const Periods& periods) {
  std::string style = kTabsStyle;
  std::string html = "<div class=\"tabs\">\n";
  for (const PeriodBoard& board : periods.boards) {
    const std::string id = std::string("tab-") + board.id;
    // Sharing one name makes the buttons exclusive. The first board is checked, so a panel shows
    // before one is chosen.
    html += "<input type=\"radio\" name=\"period\" id=\"" + id + "\"" +
            (&board == &periods.boards.front() ? " checked" : "") + "><label for=\"" + id + "\">" +
            board.title + "</label>\n";
    style += "  #" + id + ":checked ~ #panel-" + board.id + " { display: block; }\n  #" + id +
             ":checked + label { background: #2f4858; color: #fff; }\n";
  }
  for (const PeriodBoard& board : periods.boards) {
    html += std::string("<section id=\"panel-") + board.id + "\">\n<h2>" + board.title;
    if (board.from) html += " <small>since " + UtcDateText(board.from) + "</small>";
    html += "</h2>\n" + TableHtml(board) + "</section>\n";
  }
  html += "</div>\n<h2>Points per day, last 30 days</h2>\n" + ChartSvg(periods);
  // The page fetches nothing: it reloads itself, as the host rewrites it,
  // and the tab chosen stays chosen, named in the address ("#week").
  html += kTabsScript;
  return style + "</style>\n" + html;
}

std::string WithPeriodsJson(const std::string& document, const Periods& periods) {
  // Cuts the document before its last closing brace at the start of a line, so more members can
  // follow. It must be an object with at least one member, because the text added begins with a
  // comma.
  std::string json = document.substr(0, document.rfind("\n}"));
  json += ",\n  \"at\": " + JsonString(Rfc3339Text(periods.at)) + ",\n  \"periods\": {";
  const char* separator = "\n";
  for (const PeriodBoard& board : periods.boards) {
    json += separator + std::string("    \"") + board.id +
            "\": {\"from\": " + (board.from ? JsonString(Rfc3339Text(board.from)) : "null") +
            ", \"players\": [";
    const char* rowSeparator = "";
    for (const PeriodRow& row : board.rows) {
      json += rowSeparator + std::string("{\"rank\": ") + Number(row.rank) +
              ", \"name\": " + JsonString(row.name) + ", \"points\": " + Number(row.points) +
              ", \"answers\": " + Number(row.answers) + "}";
      rowSeparator = ", ";
    }
    json += "]}";
    separator = ",\n";
  }
  // Point n of a chart line belongs to day n of "days"; both run from the oldest day to the
  // newest.
  json += "\n  },\n  \"days\": [";
  for (size_t day = 0; day < periods.dayStarts.size(); ++day)
    json += (day ? ", " : "") + JsonString(Rfc3339Text(periods.dayStarts[day]));
  json += "],\n  \"chart\": [";
  for (size_t player = 0; player < periods.chartNames.size(); ++player) {
    json += std::string(player ? ", " : "") +
            "{\"name\": " + JsonString(periods.chartNames[player]) + ", \"points\": [";
    for (size_t day = 0; day < periods.chartPoints[player].size(); ++day)
      json += (day ? ", " : "") + Number(periods.chartPoints[player][day]);
    json += "]}";
  }
  return json + "]\n}\n";
}

void PrintPeriods(const Periods& periods, std::ostream& out) {
  for (const PeriodBoard& board : periods.boards) {
    out << board.title;
    if (board.from) out << " (since " << UtcDateText(board.from) << ")";
    out << "\n";
    std::vector<std::string> names;
    // At least 4, the length of the heading "name". Widths are measured on the filtered text, as
    // the filter may change a name's length, and the same text is printed below.
    size_t width = 4;
    for (const PeriodRow& row : board.rows) {
      names.push_back(terminal::VisibleText(row.name));
      width = std::max(width, names.back().size());
    }
    out << std::left << std::setw(6) << "rank" << std::setw(int(width) + 2) << "name" << std::right
        << std::setw(10) << "points" << std::setw(9) << "answers"
        << "\n";
    // The rank is joined to its "#" first because setw applies to the next output alone and would
    // otherwise pad only the sign.
    for (size_t at = 0; at < board.rows.size(); ++at)
      out << std::left << std::setw(6) << ("#" + Number(board.rows[at].rank))
          << std::setw(int(width) + 2) << names[at] << std::right << std::setw(10)
          << board.rows[at].points << std::setw(9) << board.rows[at].answers << "\n";
    out << "\n";
  }
}
