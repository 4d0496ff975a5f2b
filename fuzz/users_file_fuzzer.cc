// The users file from arbitrary bytes. Every player taken has a name the
// file can hold and the rank its score gives, and the file saved from them
// loads back to the same players (in reverse order: loading puts each line
// in front).
#include <algorithm>
#include <vector>

#include "2_data/player_database.h"
#include "fuzz_host.h"

namespace {

struct Player {
  std::string name;
  uint32_t level, score;
  data::WallTime lastAnswerTime;
  bool operator==(const Player& other) const {
    return name == other.name && level == other.level && score == other.score &&
           lastAnswerTime == other.lastAnswerTime;
  }
};

std::vector<Player> Players() {
  std::vector<Player> players;
  ForEach(data::playerDatabase.list, [&](data::UserRecord* record) {
    players.push_back({record->name, record->level, record->score, record->lastAnswerTime});
  });
  return players;
}

void CheckPlayers() {
  std::vector<uint32_t> scores;
  ForEach(data::playerDatabase.list,
          [&](data::UserRecord* record) { scores.push_back(record->score); });
  ForEach(data::playerDatabase.list, [&](data::UserRecord* record) {
    fuzz::Require(data::IsStorableName(record->name), "a player whose name the file cannot hold");
    fuzz::Require(record->rank == data::RankOf(record->score, scores),
                  "a rank its score does not give");
  });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::PrivateDirectory inside;
  fuzz::StartFresh();
  fuzz::WriteFile(data::kUsersFile, data, size);
  data::LoadPlayers();
  CheckPlayers();
  std::vector<Player> loaded = Players();
  data::SavePlayers();
  data::LoadPlayers();
  std::reverse(loaded.begin(), loaded.end());
  fuzz::Require(Players() == loaded, "the saved file loads to other players");
  return 0;
}
