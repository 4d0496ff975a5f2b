// A fresh working directory for the data files, and clean lists.
#pragma once

#include <gtest/gtest.h>

#include "../common/scratch_directory.h"
#include "data/player_database.h"
#include "data/question_bank.h"
#include "game/game_state.h"
#include "platform/platform_control.h"

class DataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PlatformReset();
    game = GameState();
    CreateQuestionBank();
    CreatePlayerDatabase();
  }

  void TearDown() override {
    DestroyQuestionBank();
    DestroyPlayerDatabase();
    PlatformReset();
  }

  ScratchDirectory directory_;
};
