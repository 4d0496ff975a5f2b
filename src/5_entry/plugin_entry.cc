// The library's entry: SetInterfaceInformation takes the host record, writes
// the hooks and starts up; the library's detach stops the timer and frees
// everything. On Linux attach and detach are the shared object's constructor
// and destructor.
#include <stdlib.h>
#include <time.h>

#include "2_data/config.h"
#include "2_data/player_database.h"
#include "2_data/question_bank.h"
#include "2_data/random_generator.h"
#include "3_host/clocks.h"
#include "3_host/folder_claim.h"
#include "3_host/host_record.h"
#include "3_host/output.h"
#include "3_host/quiz_timer.h"
#include "4_game/game_state.h"
#include "4_game/game_timer.h"
#include "4_game/quiz_engine.h"
#include "5_entry/handler_object.h"

namespace {

int32_t pluginActive = 0;

void WriteHooks(HostWord* record) {
  record[SlotOf(kPacketHookOffset)] = reinterpret_cast<HostWord>(&PacketHook);
  record[SlotOf(kPacketContextOffset)] = reinterpret_cast<HostWord>(&handlerObject);
  record[SlotOf(kStateHookOffset)] = reinterpret_cast<HostWord>(&StateHook);
  record[SlotOf(kStateContextOffset)] = reinterpret_cast<HostWord>(&handlerObject);
  record[SlotOf(kCommandHookOffset)] = reinterpret_cast<HostWord>(&CommandHook);
  record[SlotOf(kCommandContextOffset)] = reinterpret_cast<HostWord>(&handlerObject);
}

int32_t StartUp() {
  BindQuizTimer(HostGetWindow(), QuizTick);
  CreateQuestionBank();
  CreatePlayerDatabase();
  srand(unsigned(time(nullptr)));
  SeedGenerator();
  ClaimFolder();
  PrintConsole(kColourStartUp, "Loading config ...");
  LoadConfig();
  PrintConsole(kColourStartUp, "Loading database ...");
  if (const auto players = LoadPlayers())
    PrintConsole(kColourCount, "Database loaded (%d users)", *players);
  PrintConsole(kColourStartUp, "Loading trivia questions ...");
  if (const auto questions = LoadQuestions())
    PrintConsole(kColourCount, "Trivia loaded (%d questions)", *questions);
  game.lastLeaderAnnouncement = NowWallTime();
  PrintConsole(kColourStartUp, "Thank you for using Quizlark by Torvane!");
  PrintConsole(kColourNotice,
               "If you are connected to Battle.net, you should rejoin the channel now");
  return 1;
}

void Unload() {
  if (!pluginActive) return;
  StopTimer();
  DestroyQuestionBank();
  DestroyPlayerDatabase();
  ReleaseFolderClaim();
  pluginActive = 0;
}

}  // namespace

extern "C" QL_EXPORT int32_t QL_CALL SetInterfaceInformation(void* record) {
  HostWord* words = static_cast<HostWord*>(record);
  CopyHostRecord(words);
  WriteHooks(words);
  pluginActive = StartUp();
  return pluginActive;
}

#ifdef _WIN32
extern "C" BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_DETACH)
    Unload();
  else
    DisableThreadLibraryCalls(module);
  return TRUE;
}
#else
__attribute__((destructor)) static void OnLibraryDetach() { Unload(); }
#endif
