// A fresh working directory for the data files, and clean lists.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

#include "data/player_database.h"
#include "data/question_bank.h"
#include "game/game_state.h"
#include "platform/platform_control.h"

class DataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/quizlark-unit-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    directory_ = pattern;
    ASSERT_EQ(chdir(directory_.c_str()), 0);
    PlatformReset();
    game = GameState();
    CreateQuestionBank();
    CreatePlayerDatabase();
  }

  void TearDown() override {
    DestroyQuestionBank();
    DestroyPlayerDatabase();
    PlatformReset();
    if (chdir("/tmp") == 0) system(("rm -rf '" + directory_ + "'").c_str());
  }

  static void WriteFile(const std::string& name, const std::string& content) {
    std::ofstream(name, std::ios::binary) << content;
  }

  static std::string ReadFile(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    return content.str();
  }

  std::string directory_;
};
