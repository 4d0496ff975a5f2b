// Lines typed on the terminal, as they arrive in pieces through a pipe.
#include "terminal_input.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace {

using headless::TerminalInput;

// What NextLine gives for input written in the given pieces, then closed.
std::vector<std::string> Lines(const std::vector<std::string>& pieces) {
  int fds[2];
  EXPECT_EQ(pipe(fds), 0);
  TerminalInput input(fds[0]);
  std::vector<std::string> lines;
  auto take = [&] {
    std::string line;
    for (TerminalInput::Next next; (next = input.NextLine(&line)) != TerminalInput::Next::kNone;)
      lines.push_back(next == TerminalInput::Next::kLine ? line : "<too long>");
  };
  for (const std::string& piece : pieces) {
    EXPECT_EQ(write(fds[1], piece.data(), piece.size()), ssize_t(piece.size()));
    input.ReadAvailable();
    take();
  }
  close(fds[1]);
  input.ReadAvailable();
  take();
  EXPECT_EQ(input.fd(), -1);  // ended: no longer watched
  close(fds[0]);
  return lines;
}

TEST(TerminalInputTest, CutsLinesAtTheirEndsWhereverTheyArriveSplit) {
  EXPECT_EQ(Lines({"/trivia o", "n\r\nhello\nwor", "ld"}),
            (std::vector<std::string>{"/trivia on", "hello", "world"}));
}

TEST(TerminalInputTest, ReportsALineLongerThanAChatLineOnceAndSkipsIt) {
  const std::string longest(TerminalInput::kMaxLine, 'x');
  EXPECT_EQ(Lines({longest + "\r\n", longest + "y\nafter\n"}),
            (std::vector<std::string>{longest, "<too long>", "after"}));
  // Far longer than a read: reported once, and the line after it still comes.
  EXPECT_EQ(Lines({std::string(900, 'x'), std::string(900, 'x'), "x\nafter\n"}),
            (std::vector<std::string>{"<too long>", "after"}));
}

}  // namespace
