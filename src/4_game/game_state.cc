#include "4_game/game_state.h"

namespace game {

GameState state;

}  // namespace game
