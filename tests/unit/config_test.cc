// The configuration file: keys as prefixes in any case, later lines win.
#include "2_data/config.h"

#include <string>

#include "data_fixture.h"

namespace {

class ConfigTest : public DataTest {
 protected:
  void Load(const std::string& content) {
    data::config = data::Config();
    WriteFile(data::kConfigFile, content);
    data::LoadConfig();
  }
};

TEST_F(ConfigTest, KeyTable) {
  struct Case {
    std::string file;
    std::string name;
    char trigger;
  } cases[] = {
      {"name=Lobby\r\ntrigger=!\r\n", "Lobby", '!'},
      {"NAME=Lobby\nTrigger=#\n", "Lobby", '#'},
      {" name=Lobby\n", "", '.'},          // a blank before the key
      {"name= Lobby \n", " Lobby ", '.'},  // blanks after '=' belong to the value
      {"name=" + std::string(40, 'x') + "\n", std::string(32, 'x'), '.'},
      {"name=LongerName\nname=Bob\n", "Bob", '.'},  // later and shorter wins
      {"name=Bob\nname=\n", "", '.'},
      {"trigger=!?\n", "", '!'},
      {"trigger=\n", "", '\0'},  // no line is a command then
      {"related=anything\nrelated=\n", "", '.'},
      {"name=Lobby", "Lobby", '.'},  // no line end at all
      // Converted twice: the stray CR ends the line as well.
      {"name=Lobby\r\r\ntrigger=!\r\r\n", "Lobby", '!'},
      // An old Mac editor's CR alone: all of it one line, cut at its first CR.
      {"name=Lobby\rtrigger=!\r", "Lobby", '.'},
      {"nam=Lobby\nname\n", "", '.'},
  };
  for (const Case& c : cases) {
    Load(c.file);
    EXPECT_EQ(data::config.configName, c.name) << c.file;
    EXPECT_EQ(data::config.triggerChar, c.trigger) << c.file;
  }
}

TEST_F(ConfigTest, AMissingFileIsCreatedEmptyAndTheDefaultsStand) {
  data::config = data::Config();
  data::config.triggerChar = '!';
  data::LoadConfig();
  EXPECT_EQ(data::config.triggerChar, '.');
  EXPECT_STREQ(data::config.configName, "");
  EXPECT_EQ(ReadFile(data::kConfigFile), "");
}

TEST_F(ConfigTest, AVeryLongLineIsReadInPiecesAndNeverOverflows) {
  Load("name=" + std::string(100000, 'y') + "\ntrigger=%\n");
  EXPECT_EQ(std::string(data::config.configName), std::string(32, 'y'));
  EXPECT_EQ(data::config.triggerChar, '%');
}

}  // namespace
