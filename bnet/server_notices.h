// Error lines a chat server sends, word for word as PvPGN sends them (read
// from its command handling), so the sim and the test server say the same.
#pragma once

namespace bnet {

constexpr char kNotLoggedOn[] = "That user is not logged on.";
constexpr char kUnknownCommand[] = "Unknown command.";

}  // namespace bnet
