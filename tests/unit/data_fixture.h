// A fresh working directory for the data files, and clean lists.
#pragma once

#include <gtest/gtest.h>

#include "1_platform/platform_control.h"
#include "2_data/player_database.h"
#include "2_data/question_bank.h"
#include "4_game/game_state.h"
#include "common/scratch_directory.h"

// Gives each derived test an empty question bank and player database over a reset platform and
// game state. The scratch directory, being a member, exists before SetUp runs and outlives
// TearDown.
class DataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PlatformReset();
    game::state = game::GameState();
    data::CreateQuestionBank();
    data::CreatePlayerDatabase();
  }

  void TearDown() override {
    data::DestroyQuestionBank();
    data::DestroyPlayerDatabase();
    PlatformReset();
  }

  ScratchDirectory directory_;
};
