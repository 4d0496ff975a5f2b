// Console and chat output: the calls made, the bounds, no outside formats.
#include "3_host/output.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "3_host/host_record.h"
#include "4_game/game_state.h"
#include "4_game/quiz_engine.h"

namespace {

using ::testing::ElementsAre;

std::vector<std::string> calls;

void QL_CALL Begin() { calls.push_back("begin"); }
void QL_CALL Colour(uint32_t colour) { calls.push_back("colour " + std::to_string(colour)); }
void QL_CALL Write(const char* text) { calls.push_back(std::string("write ") + text); }
// The second argument goes into the entry too, so every expected "chat 0 ..." also checks that a
// zero was passed.
void QL_CALL Chat(const char* text, uint32_t zero) {
  calls.push_back("chat " + std::to_string(zero) + " " + text);
}

class OutputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    calls.clear();
    game::state = game::GameState();
    // The first slot holds the record's size; the slots not filled below stay zero.
    host::HostWord record[host::kHostRecordSlots] = {host::kLevel3RecordSize};
    record[host::SlotOf(host::kConsoleBeginOffset)] = reinterpret_cast<host::HostWord>(&Begin);
    record[host::SlotOf(host::kConsoleColourOffset)] = reinterpret_cast<host::HostWord>(&Colour);
    record[host::SlotOf(host::kConsoleWriteOffset)] = reinterpret_cast<host::HostWord>(&Write);
    record[host::SlotOf(host::kSendChatOffset)] = reinterpret_cast<host::HostWord>(&Chat);
    host::CopyHostRecord(record);
  }
  void TearDown() override { host::hostCopies = host::HostCopies(); }
};

TEST_F(OutputTest, ConsoleLineIsBeginColourWrite) {
  host::PrintConsole(7, "Asking question %d/%d...", 3, 10);
  EXPECT_THAT(calls,
              ElementsAre("begin", "colour 7", "write [Quizlark] Asking question 3/10...\r\n"));
}

TEST_F(OutputTest, ConsoleLineIsCutAndStillEndsTheLine) {
  host::PrintConsole(4, "%s", std::string(2000, 'x').c_str());
  // Drops the six characters of "write ". The 511 that remain include the CR LF, so the text is
  // cut early enough to leave room for it.
  const std::string written = calls.back().substr(6);
  EXPECT_EQ(written.size(), 511u);
  EXPECT_EQ(written.substr(written.size() - 2), "\r\n");
}

TEST_F(OutputTest, TrackedLineIsAnEmoteAndItsTextIsAwaited) {
  game::SayTracked("Q: %s", "What is two plus two?");
  EXPECT_THAT(calls, ElementsAre("chat 0 /me Q: What is two plus two?"));
  EXPECT_STREQ(game::state.expectedEcho, "Q: What is two plus two?");
}

TEST_F(OutputTest, TrackedLineTooLongAwaitsExactlyWhatWasSent) {
  game::SayTracked("Q: %s", std::string(400, 'q').c_str());
  // Skips "chat 0 ", seven characters. The 255 sent include "/me ", so the awaited echo is the
  // last 251 of them.
  const std::string sent = calls.back().substr(7);
  EXPECT_EQ(sent.size(), 255u);
  EXPECT_EQ(sent.substr(4), game::state.expectedEcho);
}

TEST_F(OutputTest, WhisperAndFinishedLines) {
  host::Whisper("Bob", "The answer is: %s", "4");
  // SayLine takes finished text, so percent signs must come through unchanged.
  host::SayLine("/me 100% of %s is %n safe");
  host::Say("/me %s", std::string(300, 'y').c_str());
  // The name alone overfills the line: after "/w " only 252 of its characters fit, and the message
  // is cut off entirely.
  host::Whisper(std::string(300, 'n').c_str(), "Your score is %d (rank #%d)", 1, 1);
  ASSERT_EQ(calls.size(), 4u);
  EXPECT_EQ(calls[0], "chat 0 /w Bob The answer is: 4");
  EXPECT_EQ(calls[1], "chat 0 /me 100% of %s is %n safe");
  EXPECT_EQ(calls[2].size(), 7 + 255u);
  EXPECT_EQ(calls[3].size(), 7 + 255u);
}

TEST_F(OutputTest, AbsentHostOperationsAreNeverCalled) {
  host::hostCopies = host::HostCopies();
  host::PrintConsole(1, "nothing to call");
  host::Say("nor here");
  EXPECT_TRUE(calls.empty());
}

}  // namespace
