// Display names: the account name cut before its first realm tag in list order.
#include <gtest/gtest.h>

#include "4_game/game_state.h"
#include "4_game/scoring.h"

namespace {

TEST(DisplayNameTest, RealmTagsAreTriedInTheirOrder) {
  struct Case {
    const char* name;
    const char* shown;
  } cases[] = {
      // Each of the eight tags cuts the name, whatever its letter case.
      {"Bob#Azeroth", "Bob"},   {"bob#USEast", "bob"},   {"x#asia#useast", "x#asia"},
      {"#europe", ""},          {"Bob", "Bob"},          {"Ann#Kalimdor#Lordaeron", "Ann#Kalimdor"},
      {"Cid#northrend", "Cid"}, {"Dee#uswest2", "Dee"},  {"Eve#asi", "Eve#asi"},
      {"Fay#Asia", "Fay"},      {"Gus#KALIMDOR", "Gus"},
  };
  for (const Case& c : cases) {
    char shown[game::kAccountBufferSize];
    game::DisplayName(c.name, shown);
    EXPECT_STREQ(shown, c.shown) << c.name;
  }
}

}  // namespace
