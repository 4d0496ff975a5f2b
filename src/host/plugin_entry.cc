// The library's entry: SetInterfaceInformation takes the host record, writes
// the hooks and starts up; the library's detach stops the timer and frees
// everything. On Linux attach and detach are the shared object's constructor
// and destructor.
#include <stdlib.h>
#include <time.h>

#include "data/config.h"
#include "data/player_database.h"
#include "data/question_bank.h"
#include "data/random_generator.h"
#include "game/game_state.h"
#include "host/folder_claim.h"
#include "host/handler_object.h"
#include "host/host_record.h"
#include "host/output.h"
#include "host/quiz_timer.h"

namespace {

// Set from StartUp's result and cleared by Unload, so a detach without a start, or a second one,
// does nothing.
int32_t pluginActive = 0;

// Writes into the host's own record, not into hostCopies. Each hook is paired with the address of
// handlerObject as its context.
void WriteHooks(HostWord* record) {
  record[SlotOf(kPacketHookOffset)] = reinterpret_cast<HostWord>(&PacketHook);
  record[SlotOf(kPacketContextOffset)] = reinterpret_cast<HostWord>(&handlerObject);
  record[SlotOf(kStateHookOffset)] = reinterpret_cast<HostWord>(&StateHook);
  record[SlotOf(kStateContextOffset)] = reinterpret_cast<HostWord>(&handlerObject);
  record[SlotOf(kCommandHookOffset)] = reinterpret_cast<HostWord>(&CommandHook);
  record[SlotOf(kCommandContextOffset)] = reinterpret_cast<HostWord>(&handlerObject);
}

// HostGetWindow reads hostCopies, so CopyHostRecord must have run. The question bank and player
// database are created before anything is loaded, and the folder is claimed before its files are
// read.
int32_t StartUp() {
  BindQuizTimer(HostGetWindow());
  CreateQuestionBank();
  CreatePlayerDatabase();
  srand(unsigned(time(nullptr)));
  SeedGenerator();
  ClaimFolder();
  PrintConsole(kColourStartUp, "Loading config ...");
  LoadConfig();
  PrintConsole(kColourStartUp, "Loading database ...");
  // An empty result skips only the count line; start-up goes on and still returns 1.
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

// The timer stops first, so that ticks do not go on while the bank and the database are destroyed.
// The folder claim is given up only after both.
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
// Attaching starts nothing: that waits for SetInterfaceInformation. Thread notifications are
// turned off, as no work here depends on them.
extern "C" BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_DETACH)
    Unload();
  else
    DisableThreadLibraryCalls(module);
  return TRUE;
}
#else
// Runs on dlclose or at process exit.
__attribute__((destructor)) static void OnLibraryDetach() { Unload(); }
#endif
