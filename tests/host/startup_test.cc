// Loading the plug-in as a host does: the record, the hooks, start-up and unload.
#include "plugin_fixture.h"
#include "platform/platform_control.h"

namespace {

using ::testing::ElementsAre;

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
                                 std::make_pair(1u, "[Quizlark] Thank you for using Quizlark by Torvane!\r\n"),
                                 std::make_pair(4u, "[Quizlark] If you are connected to Battle.net, you should rejoin the channel now\r\n")));
}

}  // namespace
