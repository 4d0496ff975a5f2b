// The history's lines: each kind written and read back, the lines a reader
// refuses, and a file as kills and editors leave it.
#include "history_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "common/scratch_directory.h"
#include "rfc3339.h"

namespace {

// A time that does not parse fails the test and yields 0; ASSERT cannot be used in a function that
// returns a value.
data::WallTime At(const char* text) {
  data::WallTime time = 0;
  EXPECT_TRUE(ParseRfc3339(text, &time)) << text;
  return time;
}

HistoryEvent Event(EventKind kind, const char* time) {
  HistoryEvent event;
  event.kind = kind;
  event.time = At(time);
  return event;
}

// Each case is written and compared with its exact line, then parsed and written again. Comparing
// the second line with the first covers the fields the line holds without naming them one by one.
TEST(HistoryLineTest, EveryKindWritesItsFieldsAndReadsBack) {
  struct Case {
    HistoryEvent event;
    const char* line;
  };
  std::vector<Case> cases;
  auto add = [&](EventKind kind, auto fill, const char* line) {
    HistoryEvent event = Event(kind, "2024-05-06T07:08:09.250Z");
    fill(event);
    cases.push_back({event, line});
  };
  const char* t = "{\"v\":1,\"time\":\"2024-05-06T07:08:09.250Z\",\"kind\":";
  // Owns the text that the cases point into. The array does not move its strings, while a growing
  // vector could and would leave the c_str() pointers dangling. A new case needs a larger array.
  std::string lines[11];
  int n = 0;
  auto line = [&](const char* rest) { return (lines[n++] = t + std::string(rest)).c_str(); };
  add(
      EventKind::kGain, [](HistoryEvent& e) { e.player = "Ann", e.points = 3, e.score = 13; },
      line("\"gain\",\"player\":\"Ann\",\"points\":3,\"score\":13}\n"));
  add(
      EventKind::kSet, [](HistoryEvent& e) { e.player = "Ann", e.score = 5, e.was = 13; },
      line("\"set\",\"player\":\"Ann\",\"score\":5,\"was\":13}\n"));
  add(
      EventKind::kReset, [](HistoryEvent& e) { e.player = "Bob", e.was = 7; },
      line("\"reset\",\"player\":\"Bob\",\"was\":7}\n"));
  add(
      EventKind::kRemove, [](HistoryEvent& e) { e.player = "Bob", e.was = 0; },
      line("\"remove\",\"player\":\"Bob\",\"was\":0}\n"));
  add(
      EventKind::kMerge, [](HistoryEvent& e) { e.player = "Cid", e.score = 40; },
      line("\"merge\",\"player\":\"Cid\",\"score\":40}\n"));
  add(
      EventKind::kRename, [](HistoryEvent& e) { e.player = "Cid", e.to = "Cyd"; },
      line("\"rename\",\"player\":\"Cid\",\"to\":\"Cyd\"}\n"));
  // 8-bit text: a Latin-1 byte, a quote, a backslash and a control character.
  add(
      EventKind::kAsked,
      [](HistoryEvent& e) {
        e.question = "Caf\xE9 \"noir\"\\?\x01", e.answer = "caf\xE9", e.line = 12;
      },
      line("\"asked\",\"question\":\"Caf\xC3\xA9 \\\"noir\\\"\\\\?\\u0001\",\"answer\":\"caf"
           "\xC3\xA9\",\"line\":12}\n"));
  add(
      EventKind::kHint, [](HistoryEvent& e) { e.number = 2, e.hint = "c_f_"; },
      line("\"hint\",\"number\":2,\"hint\":\"c_f_\"}\n"));
  add(
      EventKind::kAnswered,
      [](HistoryEvent& e) { e.player = "Ann", e.ms = 4200, e.hints = 1, e.points = 3; },
      line("\"answered\",\"player\":\"Ann\",\"ms\":4200,\"hints\":1,\"points\":3}\n"));
  add(
      EventKind::kTimeout, [](HistoryEvent& e) { e.hints = 3; },
      line("\"timeout\",\"hints\":3}\n"));
  add(
      EventKind::kSkipped, [](HistoryEvent& e) { e.by = "moderator", e.player = "Mod"; },
      line("\"skipped\",\"by\":\"moderator\",\"player\":\"Mod\"}\n"));
  for (const Case& c : cases) {
    const std::string written = EventLine(c.event);
    EXPECT_EQ(written, c.line);
    HistoryEvent read;
    // The end stops short of the line feed, which the parser is not given. ASSERT, because the
    // checks below need a parsed event.
    ASSERT_EQ(ParseEventLine(written.data(), written.data() + written.size() - 1, &read),
              LineVerdict::kEvent)
        << written;
    EXPECT_EQ(read.kind, c.event.kind);
    EXPECT_EQ(read.time, c.event.time);
    EXPECT_EQ(EventLine(read), written);
  }
}

TEST(HistoryLineTest, ReadsOnlyWhatIsAnEventOfThisVersion) {
  const char* time = "\"time\":\"2024-05-06T07:08:09Z\"";
  auto with = [&](const std::string& rest) { return "{\"v\":1," + std::string(time) + rest + "}"; };
  // Apart from the last two, the refused lines spoil a good one at one point: no version, a
  // version that is text, a blank where the T belongs, a missing score, points with a fraction,
  // text after the object, a cut UTF-8 character, half a surrogate pair, a leading zero.
  const struct {
    std::string line;
    LineVerdict verdict;
  } cases[] = {
      {with(",\"kind\":\"timeout\""), LineVerdict::kEvent},
      {with(" , \"kind\" : \"timeout\" , \"extra\":[1,{\"a\":null},true]"), LineVerdict::kEvent},
      {with(",\"kind\":\"fireworks\",\"colours\":[\"red\",{\"x\":1.5e3}]"),
       LineVerdict::kUnknownKind},
      {"{\"v\":2," + std::string(time) + ",\"kind\":\"gain\"}", LineVerdict::kLaterVersion},
      {"{" + std::string(time) + ",\"kind\":\"timeout\"}", LineVerdict::kNotAnEvent},
      {"{\"v\":\"1\"," + std::string(time) + ",\"kind\":\"timeout\"}", LineVerdict::kNotAnEvent},
      {"{\"v\":1,\"time\":\"2024-05-06 07:08:09\",\"kind\":\"timeout\"}", LineVerdict::kNotAnEvent},
      {with(",\"kind\":\"gain\",\"player\":\"Ann\",\"points\":3"), LineVerdict::kNotAnEvent},
      {with(",\"kind\":\"gain\",\"player\":\"Ann\",\"points\":3.5,\"score\":4"),
       LineVerdict::kNotAnEvent},
      {with(",\"kind\":\"timeout\"") + " trailing", LineVerdict::kNotAnEvent},
      {with(",\"kind\":\"timeout\",\"x\":\"\xC3\""), LineVerdict::kNotAnEvent},
      {with(",\"kind\":\"timeout\",\"x\":\"\\ud800\""), LineVerdict::kNotAnEvent},
      {with(",\"kind\":\"timeout\",\"x\":01"), LineVerdict::kNotAnEvent},
      {"Ann 1 10 133000000000000000", LineVerdict::kNotAnEvent},
      {"", LineVerdict::kNotAnEvent},
  };
  // A later version is told before the fields are looked at: the line of version 2 is a gain with
  // neither player nor points. Unknown fields and blanks do no harm to a known kind.
  for (const auto& c : cases) {
    HistoryEvent event;
    EXPECT_EQ(ParseEventLine(c.line.data(), c.line.data() + c.line.size(), &event), c.verdict)
        << c.line;
  }
}

TEST(HistoryLineTest, TextAboveLatinOneBecomesAQuestionMark) {
  const std::string line =
      "{\"v\":1,\"time\":\"2024-05-06T07:08:09Z\",\"kind\":\"skipped\",\"by\":\"vote\","
      "\"player\":\"\\u00e9\xE2\x82\xAC\\ud83d\\ude00\"}";
  HistoryEvent event;
  ASSERT_EQ(ParseEventLine(line.data(), line.data() + line.size(), &event), LineVerdict::kEvent);
  EXPECT_EQ(event.player, "\xE9??");
}

TEST(Rfc3339Test, ReadsUtcOffsetsAndFractionsAtTheirEdges) {
  // The edges: a leap day in a leap year and in a common one, offsets that cross midnight and the
  // year's end, more digits than the text keeps, hour 24, an offset without its colon, and the
  // first second of 1601 with the one before it.
  const struct {
    const char* text;
    const char* utc;  // nullptr: refused
  } cases[] = {
      {"2024-02-29T23:59:59Z", "2024-02-29T23:59:59.000Z"},
      {"2023-02-29T00:00:00Z", nullptr},
      {"2024-03-01T01:30:00+02:00", "2024-02-29T23:30:00.000Z"},
      {"2024-12-31T23:00:00-01:00", "2025-01-01T00:00:00.000Z"},
      {"2024-05-06T07:08:09.1234567Z", "2024-05-06T07:08:09.123Z"},
      {"2024-05-06t07:08:09z", "2024-05-06T07:08:09.000Z"},
      {"2024-05-06T07:08:09.Z", nullptr},
      {"2024-05-06T24:00:00Z", nullptr},
      {"2024-05-06T07:08:09", nullptr},
      {"2024-05-06T07:08:09+0200", nullptr},
      {"1601-01-01T00:00:00Z", "1601-01-01T00:00:00.000Z"},
      {"1600-12-31T23:59:59Z", nullptr},
  };
  for (const auto& c : cases) {
    data::WallTime time = 0;
    EXPECT_EQ(ParseRfc3339(c.text, &time), c.utc != nullptr) << c.text;
    if (c.utc) {
      EXPECT_EQ(Rfc3339Text(time), c.utc) << c.text;
    }
  }
}

class HistoryFileTest : public ::testing::Test {
 protected:
  ScratchDirectory directory_;
};

// Collects the players in the order the reader delivers them, which shows which lines got through.
// The counts are left in reading for the caller to check.
std::vector<std::string> Players(const std::string& path, HistoryReading* reading) {
  std::vector<std::string> players;
  std::string error;
  EXPECT_TRUE(ReadHistory(
      path, [&](const HistoryEvent& event) { players.push_back(event.player); }, reading, &error))
      << error;
  return players;
}

std::string GainLine(const char* player, const char* time) {
  HistoryEvent event = Event(EventKind::kGain, time);
  event.player = player;
  event.points = event.score = 1;
  return EventLine(event);
}

TEST_F(HistoryFileTest, ReaderSkipsWhatIsNotAnEventAndSaysSoOnce) {
  const std::string ann = GainLine("Ann", "2024-05-06T10:00:00Z");
  // Earlier than Ann's time but later in the file: events are delivered in file order, not sorted.
  std::string bob = GainLine("Bob", "2024-05-06T09:00:00Z");
  bob.insert(bob.size() - 1, "\r");  // as Notepad saves it
  WriteFile("h.jsonl", "\xEF\xBB\xBF" + ann + "not json\n\n" + bob + "{\"v\":1,\"time\":\"" +
                           "2024-05-06T11:00:00Z\",\"kind\":\"confetti\"}\n" +
                           std::string(kHistoryLineMax + 10, 'x') + "\n" +
                           "{\"v\":7,\"kind\":\"gain\"}\n" +
                           GainLine("Cid", "2024-05-06T12:00:00Z") + ann.substr(0, 30));
  HistoryReading reading;
  EXPECT_EQ(Players("h.jsonl", &reading), (std::vector<std::string>{"Ann", "Bob", "Cid"}));
  EXPECT_EQ(reading.events, 3);
  EXPECT_EQ(ReadingWarnings("h.jsonl", reading),
            (std::vector<std::string>{
                "h.jsonl: the last line is torn (a write cut short); skipped",
                "h.jsonl: 2 lines are not history events (the first is line 2); skipped",
                "h.jsonl: 1 event of kinds this version does not know (the first is "
                "'confetti'); kept and skipped",
                "h.jsonl: 1 event of a later format version; kept and skipped",
            }));
}

TEST_F(HistoryFileTest, LastLineWithoutLineFeedCountsWhenWhole) {
  const std::string ann = GainLine("Ann", "2024-05-06T10:00:00Z");
  // Drops the line feed and nothing else, so the object is closed and the event counts.
  WriteFile("h.jsonl", ann.substr(0, ann.size() - 1));
  HistoryReading reading;
  EXPECT_EQ(Players("h.jsonl", &reading), std::vector<std::string>{"Ann"});
  EXPECT_TRUE(ReadingWarnings("h.jsonl", reading).empty());
}

TEST_F(HistoryFileTest, AppendAfterATornLineStartsALineOfItsOwn) {
  const std::string ann = GainLine("Ann", "2024-05-06T10:00:00Z");
  WriteFile("h.jsonl", ann + ann.substr(0, 20));
  HistoryWriter writer;
  std::string error;
  ASSERT_TRUE(OpenHistory("h.jsonl", &writer, &error)) << error;
  HistoryEvent bob = Event(EventKind::kGain, "2024-05-06T11:00:00Z");
  bob.player = "Bob";
  EXPECT_TRUE(AppendEvent(&writer, bob, &error));
  EXPECT_TRUE(SyncHistory(&writer, &error));
  CloseHistory(&writer);
  // The line feed put before Bob's event ends the torn text. Without it the two would make one
  // unreadable line and Bob would be lost.
  EXPECT_EQ(ReadFile("h.jsonl"), ann + ann.substr(0, 20) + "\n" + EventLine(bob));
  HistoryReading reading;
  EXPECT_EQ(Players("h.jsonl", &reading), (std::vector<std::string>{"Ann", "Bob"}));
  // The torn text is no longer last, so it is now counted as a line that is not an event.
  EXPECT_EQ(reading.notEvents, 1);
  EXPECT_FALSE(reading.tornLastLine);
}

TEST_F(HistoryFileTest, RefusesWhatIsNotAFileToAppendTo) {
  mkdir("folder", 0755);
  mkdir("locked", 0555);
  HistoryWriter writer;
  std::string error;
  EXPECT_FALSE(OpenHistory("folder", &writer, &error));
  // rfind at position 0 asks whether the text starts so; the reason after the colon is left open.
  EXPECT_EQ(error.rfind("cannot open folder: ", 0), 0u) << error;
  // Mode 0555 lacks the write bit, so no file can be created in the folder; root passes over
  // permission bits, and the case would fail for it.
  if (geteuid() != 0) {
    EXPECT_FALSE(OpenHistory("locked/h.jsonl", &writer, &error));
    EXPECT_EQ(error, "cannot open locked/h.jsonl: Permission denied");
  }
  HistoryReading reading;
  EXPECT_FALSE(ReadHistory(
      "missing.jsonl", [](const HistoryEvent&) {}, &reading, &error));
  EXPECT_EQ(error, "cannot read missing.jsonl: No such file or directory");
  // Keeps the folder part of the users file's path and replaces the name; without a folder the
  // bare name is returned.
  EXPECT_EQ(HistoryBeside("data/triviausers.txt"), "data/quizlark-history.jsonl");
  EXPECT_EQ(HistoryBeside("triviausers.txt"), "quizlark-history.jsonl");
}

}  // namespace
