// "/trivia": every mode, every transition, its console line and its result.
#include "1_platform/platform_control.h"
#include "common/plugin_fixture.h"

namespace {

// Checks how the command moves the plug-in between its four modes, and how mode and game timer
// relate: they are separate, so a mode can change while a game goes on, and a game can stop while
// the mode stays on. Enter() brings a freshly loaded plug-in into a starting mode, the test sends
// its command, and LastConsole() or ConsoleMessages() gives the answer. PlatformArmedTimers()
// tells whether a game is pending or running.
class TriviaCommandTest : public ChannelTest {
 protected:
  // Brings the plug-in into a mode from its start (phrase-triggered).
  static void Enter(const std::string& mode) {
    // A fresh plug-in is already in "auto", so nothing is sent for that mode; the command would
    // only be refused as "already on auto".
    if (mode == "off" || mode == "on" || mode == "random") hostkit::Command("trivia " + mode);
    if (mode == "on") hostkit::Advance(5000);  // a game runs
  }

  // Needs at least one recorded console line. It returns the bare message, without the prefix and
  // line end that the full line carries.
  static std::pair<uint32_t, std::string> LastConsole() {
    const auto& line = hostkit::Recorded().console.back();
    return {line.colour, line.message};
  }
};

TEST_F(TriviaCommandTest, TransitionTable) {
  // All sixteen pairs of four modes are listed. Colour 7 marks a change and colour 4 a refusal
  // that leaves the mode alone. From "random", "auto" is refused too, because random counts as a
  // form of auto.
  struct Case {
    std::string before, command;
    uint32_t colour;
    std::string line;
    bool timerAfter;
  } cases[] = {
      {"off", "on", 7, "Trivia activated. Game starting in 5 seconds...", true},
      {"off", "off", 4, "Trivia is already off", false},
      {"off", "auto", 7, "Trivia is now phrase-triggered", false},
      {"off", "random", 7, "Trivia is now phrase-triggered and random", false},
      {"on", "on", 4, "Trivia is already on", true},
      {"on", "off", 7, "Trivia deactivated", false},
      {"on", "auto", 7, "Trivia is now phrase-triggered", true},  // the game goes on
      {"on", "random", 7, "Trivia is now phrase-triggered and random", true},
      {"auto", "on", 7, "Trivia activated. Game starting in 5 seconds...", true},
      {"auto", "off", 7, "Trivia deactivated", false},
      {"auto", "auto", 4, "Trivia is already on auto", false},
      {"auto", "random", 7, "Trivia is now phrase-triggered and random", false},
      {"random", "on", 7, "Trivia activated. Game starting in 5 seconds...", true},
      {"random", "off", 7, "Trivia deactivated", false},
      {"random", "auto", 4, "Trivia is already on auto", false},
      {"random", "random", 4, "Trivia is already on random", false},
  };
  for (const Case& c : cases) {
    // A full reload before each row keeps the mode and timer of the previous row from leaking into
    // this one.
    hostkit::Unload();
    Load();
    hostkit::EnterChannel(kAccount);
    Enter(c.before);
    EXPECT_EQ(hostkit::Command("trivia " + c.command), 1);
    EXPECT_EQ(LastConsole(), std::make_pair(c.colour, c.line)) << c.before << " -> " << c.command;
    EXPECT_EQ(PlatformArmedTimers() == 1, c.timerAfter) << c.before << " -> " << c.command;
  }
}

TEST_F(TriviaCommandTest, OnDuringAGameDropsTheQuestionAndAsksAnew) {
  hostkit::Talk("Ann", "trivia");
  // A phrase start asks its question after 12 seconds, so one second later it is open and can be
  // dropped.
  hostkit::Advance(12000 + 1000);
  hostkit::ClearRecording();
  hostkit::Command("trivia on");
  hostkit::Talk("Ann", "paris");  // the dropped question takes no answer
  hostkit::Advance(5000);
  EXPECT_EQ(ChatTexts(), std::vector<std::string>{"/me Q: What is the capital of France?"});
}

TEST_F(TriviaCommandTest, OffKeepsTheQuestionButStopsAndSaysNothing) {
  hostkit::Command("trivia on");
  hostkit::Advance(5000);
  hostkit::ClearRecording();
  hostkit::Command("trivia off");
  // Ten minutes of virtual time would bring hints, a time-out and further questions if any timer
  // were left.
  hostkit::Advance(600000);
  EXPECT_TRUE(ChatTexts().empty());
}

TEST_F(TriviaCommandTest, TextsThatAreNotTheCommand) {
  // The command is the word, in any case, followed by a space. Without that space the text is not
  // claimed and the result is 0. With it the result is 1 even if the rest is unknown, and the rest
  // must match a mode exactly: a second space or a trailing one gives the syntax line.
  struct Case {
    std::string text;
    int32_t result;
    bool syntaxLine;
  } cases[] = {
      {"trivia", 0, false},    {"triviaon", 0, false},      {"say trivia on", 0, false},
      {"TRIVIA on", 1, false}, {"Trivia Random", 1, false}, {"trivia ", 1, true},
      {"trivia  on", 1, true}, {"trivia on ", 1, true},     {"trivia maybe", 1, true},
  };
  for (const Case& c : cases) {
    hostkit::ClearRecording();
    EXPECT_EQ(hostkit::Command(c.text), c.result) << c.text;
    const auto messages = ConsoleMessages();
    EXPECT_EQ(messages.size(), c.result ? 1u : 0u) << c.text;
    if (!messages.empty()) {
      EXPECT_EQ(messages.back() == "The syntax of this command is: /trivia <on/off/auto/random>",
                c.syntaxLine)
          << c.text;
    }
    // Ends any game the row started; the line this prints is discarded by the clearing at the top
    // of the next round.
    hostkit::Command("trivia off");
  }
}

TEST_F(TriviaCommandTest, OnStaysOnAfterTheHostStoppedTheGame) {
  hostkit::Command("trivia on");
  // Stops the timer but not the mode, which is why the next "trivia on" is refused and arms
  // nothing.
  hostkit::State(0, 0);
  EXPECT_EQ(PlatformArmedTimers(), 0);
  hostkit::Command("trivia on");
  EXPECT_EQ(ConsoleMessages().back(), "Trivia is already on");
  hostkit::EnterChat(kAccount);  // the server's next entry into chat starts it again
  EXPECT_EQ(PlatformArmedTimers(), 1);
  hostkit::State(1, 0);
  hostkit::State(0, 1);
  EXPECT_EQ(PlatformArmedTimers(), 1);
}

}  // namespace
