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

namespace entry {

namespace {

// Nonzero from the end of StartUp until Unload, which tests it so that a detach without a start,
// or a second one, does nothing.
int32_t pluginActive = 0;

// Each hook is written together with the address of handlerObject, because the hooks cast the
// context they get back to a HandlerObject and call through its operations. A new hook needs its
// context slot filled as well.
void WriteHooks(host::HostWord* record) {
  record[host::SlotOf(host::kPacketHookOffset)] = reinterpret_cast<host::HostWord>(&PacketHook);
  record[host::SlotOf(host::kPacketContextOffset)] =
      reinterpret_cast<host::HostWord>(&handlerObject);
  record[host::SlotOf(host::kStateHookOffset)] = reinterpret_cast<host::HostWord>(&StateHook);
  record[host::SlotOf(host::kStateContextOffset)] =
      reinterpret_cast<host::HostWord>(&handlerObject);
  record[host::SlotOf(host::kCommandHookOffset)] = reinterpret_cast<host::HostWord>(&CommandHook);
  record[host::SlotOf(host::kCommandContextOffset)] =
      reinterpret_cast<host::HostWord>(&handlerObject);
}

// The bank and the database are created before the loaders fill them, and the folder is claimed
// before the first data file is read. The result is 1 even when a loader yields no count; then
// just its count line is missing.
int32_t StartUp() {
  host::BindQuizTimer(host::HostGetWindow(), game::QuizTick);
  data::CreateQuestionBank();
  data::CreatePlayerDatabase();
  srand(unsigned(time(nullptr)));
  data::SeedGenerator();
  host::ClaimFolder();
  host::PrintConsole(host::kColourStartUp, "Loading config ...");
  data::LoadConfig();
  host::PrintConsole(host::kColourStartUp, "Loading database ...");
  if (const auto players = data::LoadPlayers())
    host::PrintConsole(host::kColourCount, "Database loaded (%d users)", *players);
  host::PrintConsole(host::kColourStartUp, "Loading trivia questions ...");
  if (const auto questions = data::LoadQuestions())
    host::PrintConsole(host::kColourCount, "Trivia loaded (%d questions)", *questions);
  // Start-up counts as the last announcement, so the time since then begins at zero.
  game::state.lastLeaderAnnouncement = host::NowWallTime();
  host::PrintConsole(host::kColourStartUp, "Thank you for using Quizlark by Torvane!");
  host::PrintConsole(host::kColourNotice,
                     "If you are connected to Battle.net, you should rejoin the channel now");
  return 1;
}

// The timer stops first, so that no tick is left to use the questions and players freed after it.
void Unload() {
  if (!pluginActive) return;
  game::StopTimer();
  data::DestroyQuestionBank();
  data::DestroyPlayerDatabase();
  host::ReleaseFolderClaim();
  pluginActive = 0;
}

}  // namespace

}  // namespace entry

extern "C" QL_EXPORT int32_t QL_CALL SetInterfaceInformation(void* record) {
  host::HostWord* words = static_cast<host::HostWord*>(record);
  // The copy is taken before WriteHooks changes the record.
  host::CopyHostRecord(words);
  entry::WriteHooks(words);
  entry::pluginActive = entry::StartUp();
  return entry::pluginActive;
}

#ifdef _WIN32
// The attach switches off the notices about threads, so the detach of the process is the next call
// that matters.
extern "C" BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_DETACH)
    entry::Unload();
  else
    DisableThreadLibraryCalls(module);
  return TRUE;
}
#else
__attribute__((destructor)) static void OnLibraryDetach() { entry::Unload(); }
#endif
