#include "4_game/game_state.h"

GameState game;
