// What bounds the host's output: a shown line's cut, and the log's cap.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "host_console.h"
#include "log_file.h"

namespace {

// The cases are built from the bound itself, so they hold when it changes.
constexpr size_t kMax = headless::Console::kMaxLineBytes;

TEST(ShownLineTest, CutsAtTheBoundBetweenCharactersAndSaysHowMuchWasLeftOut) {
  const std::string euro = "\xE2\x82\xAC";  // three bytes
  // The count is of input bytes left out. A euro sign after kMax - 1 letters would end two bytes
  // past the bound, so all three of its bytes go. In the last case the byte 0x9B counts as one
  // though it is shown as four characters, so the shown text may be longer than kMax.
  struct Case {
    const char* what;
    std::string text;
    std::string shown;
  } cases[] = {
      {"just inside", std::string(kMax, 'a'), std::string(kMax, 'a')},
      {"one byte over", std::string(kMax + 1, 'a'), std::string(kMax, 'a') + " (1 more byte)"},
      {"a character across the bound", std::string(kMax - 1, 'a') + euro,
       std::string(kMax - 1, 'a') + " (3 more bytes)"},
      {"a character that ends at the bound", std::string(kMax - 3, 'a') + euro + "b",
       std::string(kMax - 3, 'a') + euro + " (1 more byte)"},
      {"escapes after the cut", "\x9B" + std::string(kMax, 'a'),
       "\\x9b" + std::string(kMax - 1, 'a') + " (1 more byte)"},
  };
  for (const Case& c : cases) EXPECT_EQ(headless::ShownLine(c.text), c.shown) << c.what;
}

// Gives each test a directory of its own and removes it afterwards, so no test finds another's log
// files.
class LogFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A string that can be changed, because mkdtemp writes the name it chose over the Xs.
    std::string pattern = (std::filesystem::temp_directory_path() / "quizlark-log-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  // A missing file reads as empty text, like an empty one.
  std::string Read(const std::string& path) const {
    std::stringstream content;
    content << std::ifstream(path, std::ios::binary).rdbuf();
    return content.str();
  }

  std::string dir_;
};

// A line that brings the file to its cap exactly goes in; one byte more
// moves the file aside first.
TEST_F(LogFileTest, RotatesBeforeALineWouldPassTheCap) {
  const std::string path = dir_ + "/bot.log";
  // The temporary stream is flushed and closed at the end of this statement, before the log opens
  // the file.
  std::ofstream(path) << std::string(60, 'o') << "\n";  // 61 bytes from an earlier run
  headless::LogFile log;
  std::string error;
  ASSERT_TRUE(log.Open(path, 100, &error)) << error;
  const std::string fits(38, 'f'), over(1, 'x');
  ASSERT_TRUE(log.Append(fits + "\n"));  // 100 bytes
  EXPECT_FALSE(std::filesystem::exists(path + ".1"));
  // Two more bytes would make 102.
  ASSERT_TRUE(log.Append(over + "\n"));
  EXPECT_EQ(Read(path + ".1"), std::string(60, 'o') + "\n" + fits + "\n");
  EXPECT_EQ(Read(path), over + "\n");
}

TEST_F(LogFileTest, KeepsThreeOldFilesAndDropsTheOldest) {
  const std::string path = dir_ + "/bot.log";
  headless::LogFile log;
  std::string error;
  ASSERT_TRUE(log.Open(path, 10, &error)) << error;
  // Each line is 10 bytes and fills a file, so the five after the first each move the files on; a
  // and b drop off the end.
  for (char line = 'a'; line <= 'f'; ++line) ASSERT_TRUE(log.Append(std::string(9, line) + "\n"));
  EXPECT_EQ(Read(path), std::string(9, 'f') + "\n");
  EXPECT_EQ(Read(path + ".1"), std::string(9, 'e') + "\n");
  EXPECT_EQ(Read(path + ".2"), std::string(9, 'd') + "\n");
  EXPECT_EQ(Read(path + ".3"), std::string(9, 'c') + "\n");
  EXPECT_FALSE(std::filesystem::exists(path + ".4"));
}

TEST_F(LogFileTest, ARefusalNamesThePathAndAFailedLineTheReason) {
  headless::LogFile log;
  std::string error;
  EXPECT_FALSE(log.Open(dir_ + "/absent/bot.log", 100, &error));
  EXPECT_EQ(error,
            "cannot open the log file " + dir_ + "/absent/bot.log: No such file or directory");
  headless::LogFile full;
  // /dev/full opens like a file but refuses every write, so the failure must show in Append
  // itself.
  ASSERT_TRUE(full.Open("/dev/full", 100, &error)) << error;
  EXPECT_FALSE(full.Append("line\n"));
  EXPECT_EQ(full.error(), "No space left on device");
}

}  // namespace
