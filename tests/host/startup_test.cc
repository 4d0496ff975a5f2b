// Loading the plug-in as a host does: the record, the hooks, start-up and unload.
#include "1_platform/platform_control.h"
#include "common/plugin_fixture.h"

namespace {

using ::testing::ElementsAre;

// Drives the plug-in through a simulated host and checks what it leaves behind: console lines and
// their colours, words of the host record, files and armed timers. A test that needs data writes
// its files before Load(), because start-up reads them and reports the counts it found. After
// that, hostkit plays the host's part with commands, packets, state changes and Unload(), while
// Advance() moves the virtual clock in milliseconds. Recorded() holds what the plug-in called or
// printed, and the platform counters show timers armed and killed.
class StartUpTest : public PluginTest {};

TEST_F(StartUpTest, PrintsTheStartUpLinesInOrderWithTheirColours) {
  WriteFile("quizlark.cfg", "name=Lobby\r\n");
  WriteFile("triviausers.txt", "Ann 1 40 0\r\nBob 1 35 0\r\n");
  WriteFile("triviaquestions.txt", "What is two plus two?*4\r\nWhat colour is the sky?*blue\r\n");
  Load();
  EXPECT_EQ(hostkit::StartUpResult(), 1);
  std::vector<std::pair<uint32_t, std::string>> lines;
  for (const auto& line : hostkit::Recorded().console) lines.push_back({line.colour, line.line});
  EXPECT_THAT(lines, ElementsAre(std::make_pair(1u, "[Quizlark] Loading config ...\r\n"),
                                 std::make_pair(1u, "[Quizlark] Loading database ...\r\n"),
                                 std::make_pair(3u, "[Quizlark] Database loaded (2 users)\r\n"),
                                 std::make_pair(1u, "[Quizlark] Loading trivia questions ...\r\n"),
                                 std::make_pair(3u, "[Quizlark] Trivia loaded (2 questions)\r\n"),
                                 std::make_pair(
                                     1u, "[Quizlark] Thank you for using Quizlark by Torvane!\r\n"),
                                 std::make_pair(4u,
                                                "[Quizlark] If you are connected to Battle.net, "
                                                "you should rejoin the channel now\r\n")));
}

}  // namespace

namespace {

class HostRecordTest : public PluginTest {};

TEST_F(HostRecordTest, TheLevelDecidesWhichHostOperationsExist) {
  // The size handed to Load() stands for the host's level, and the cases sit on both sides of the
  // edge at 132: with 132 the plug-in makes its window call and its periodic call, with 131 it
  // makes neither. Even at 4 it still has to load, take commands and print.
  struct Case {
    uint32_t size;
    bool hasWindowAndPeriodic;
  } cases[] = {{200, true}, {132, true}, {131, false}, {112, false}, {111, false}, {4, false}};
  for (const Case& c : cases) {
    Load(c.size);
    EXPECT_EQ(hostkit::Recorded().windowCalls, c.hasWindowAndPeriodic ? 1 : 0) << c.size;
    // Just over 120 seconds and one ping packet must together give exactly one periodic call at
    // the larger sizes, and none at the smaller ones.
    hostkit::Advance(120001);
    hostkit::Packet(bnet::kPing, bnet::Ping(0));
    EXPECT_EQ(hostkit::Recorded().periodicCalls, c.hasWindowAndPeriodic ? 1 : 0) << c.size;
    // Without a window the timer is a thread timer: a game still runs.
    hostkit::SetEcho("");
    hostkit::Command("trivia on");
    hostkit::Advance(5000);
    EXPECT_EQ(hostkit::Recorded().chat.size(), 0u) << "no questions: nothing asked";
    // The same message is expected at every size, so the outcome of the command may not depend on
    // which kind of timer the size allows.
    EXPECT_EQ(ConsoleMessages().back(), "No trivia questions loaded") << c.size;
    // Each round compares its counts with 0 or 1 rather than a running total, so every size has to
    // begin from a fresh load.
    hostkit::Unload();
  }
}

TEST_F(HostRecordTest, HooksAndContextsAreWrittenAndNothingElse) {
  Load();
  const host::HostWord* record = hostkit::Record();
  // An unwritten word holds 0xA0000000 plus its own slot number, so slot 3 would read 0xA0000003.
  // Any other value proves that the plug-in wrote there, and a word copied from one slot to
  // another would show as well.
  for (uint32_t offset : {host::kPacketHookOffset, host::kStateHookOffset, host::kCommandHookOffset,
                          host::kPacketContextOffset})
    EXPECT_NE(record[host::SlotOf(offset)], 0xA0000000u + host::SlotOf(offset))
        << offset;  // written
  // All three hooks must be registered with one and the same context value, whereas the packet and
  // state hooks must be different functions.
  const host::HostWord context = record[host::SlotOf(host::kPacketContextOffset)];
  EXPECT_EQ(record[host::SlotOf(host::kStateContextOffset)], context);
  EXPECT_EQ(record[host::SlotOf(host::kCommandContextOffset)], context);
  EXPECT_NE(record[host::SlotOf(host::kPacketHookOffset)],
            record[host::SlotOf(host::kStateHookOffset)]);
  // These words must still carry their fill pattern: the plug-in may write its hooks and contexts
  // but nothing at these offsets.
  for (uint32_t offset : host::kUntouchedOffsets)
    EXPECT_EQ(record[host::SlotOf(offset)], 0xA0000000u + host::SlotOf(offset)) << offset;
}

TEST_F(HostRecordTest, ConsoleLinesAreBeginColourWriteInThatOrder) {
  Load();
  const auto& calls = hostkit::Recorded().calls;
  ASSERT_GE(calls.size(), 4u);
  EXPECT_EQ(calls[0], "GetHostWindow");
  // Call 0 is the window query, so console output starts at index 1 and goes in steps of three: 1
  // to 3 is the first line, 4 to 6 the second. The bound on at + 2 keeps all three reads inside
  // the vector.
  for (size_t at = 1; at + 2 < calls.size(); at += 3) {
    EXPECT_EQ(calls[at], "ConsoleBegin");
    EXPECT_EQ(calls[at + 1], "ConsoleColour");
    EXPECT_EQ(calls[at + 2], "ConsoleWrite");
  }
}

TEST_F(HostRecordTest, MissingFilesAreCreatedEmptyAndStartUpStillSucceeds) {
  Load();
  EXPECT_EQ(hostkit::StartUpResult(), 1);
  // With nothing to load, the two lines that report a count are absent, while the loading and
  // closing lines still come in their usual order.
  EXPECT_EQ(ConsoleMessages(),
            (std::vector<std::string>{
                "Loading config ...", "Loading database ...", "Loading trivia questions ...",
                "Thank you for using Quizlark by Torvane!",
                "If you are connected to Battle.net, you should rejoin the channel now"}));
  for (const char* file : {"quizlark.cfg", "triviausers.txt", "triviaquestions.txt"})
    EXPECT_EQ(ReadFile(file), "") << file;
}

TEST_F(HostRecordTest, UnloadStopsARunningTimerAndWritesNothing) {
  WriteFile("triviaquestions.txt", "What is two plus two?*4\r\n");
  WriteFile("triviausers.txt", "Ann 1 1 0\r\n");
  Load();
  hostkit::Command("trivia on");
  // Without an armed timer here, the zero after Unload() would prove nothing, so the test stops at
  // once if the game did not start.
  ASSERT_EQ(PlatformArmedTimers(), 1);
  hostkit::Unload();
  EXPECT_EQ(PlatformArmedTimers(), 0);
  EXPECT_EQ(PlatformKillCalls(), 1);
  // The users file must come back byte for byte: unloading is not a moment at which scores are
  // saved.
  EXPECT_EQ(ReadFile("triviausers.txt"), "Ann 1 1 0\r\n");
}

// A host that ends without unloading the plug-in: the library's detach runs
// after every destructor of the process, and finds its data intact.
TEST_F(HostRecordTest, AHostThatExitsWithThePlugInLoadedEndsCleanly) {
  WriteFile("triviaquestions.txt", "What is two plus two?*4\r\n");
  WriteFile("triviausers.txt", "Ann 1 1 0\r\nBob 1 2 0\r\n");
  // The block runs in a child process, so its exit(0) ends only that child, and the parent judges
  // the exit code. Unload() is deliberately absent from it: the game is still on when the process
  // ends.
  EXPECT_EXIT(
      {
        Load();
        hostkit::Command("trivia on");
        hostkit::Advance(5000);
        hostkit::Talk("Ann", "4");
        exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST_F(HostRecordTest, UnloadWithoutAGameMakesNoKillCall) {
  Load();
  hostkit::Unload();
  EXPECT_EQ(PlatformKillCalls(), 0);
}

TEST_F(HostRecordTest, StateWordsZeroAndZeroStopTheTimer) {
  WriteFile("triviaquestions.txt", "What is two plus two?*4\r\n");
  Load();
  hostkit::Command("trivia on");
  // One non-zero word among the first two is enough to keep the game going. Only when both are
  // zero does the timer stop, and the 5s in the last two places of the later call make no
  // difference to that.
  EXPECT_EQ(hostkit::State(1, 0), 0);
  EXPECT_EQ(PlatformArmedTimers(), 1);
  EXPECT_EQ(hostkit::State(0, 0, 5, 5), 0);
  EXPECT_EQ(PlatformArmedTimers(), 0);
}

TEST_F(HostRecordTest, AReloadedPlugInStartsFromACleanSlate) {
  WriteFile("triviaquestions.txt", "What is two plus two?*4\r\n");
  Load();
  hostkit::Command("trivia on");
  hostkit::Unload();
  Load();
  hostkit::Command("trivia on");
  // Had the mode survived the unload, the second command would be answered with "Trivia is already
  // on". The activation line shows that it was reset.
  EXPECT_EQ(ConsoleMessages().back(), "Trivia activated. Game starting in 5 seconds...");
}

TEST_F(HostRecordTest, StartUpSeedsRandWithTheTime) {
  // The clock must be set before Load(), since the seed is taken during start-up.
  fakelibc::SetTime(1800000000);
  Load();
  EXPECT_EQ(fakelibc::LastSeed(), 1800000000u);
  EXPECT_EQ(fakelibc::RandCalls(), 767);  // the generator's seed draws, nothing else
}

}  // namespace
