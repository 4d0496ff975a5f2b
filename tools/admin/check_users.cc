/*
 * Has ReadUsersFile report on each line, then prints the totals and lets a single finding turn the
 * exit status to kExitFindings.
 */
#include "check_users.h"

#include "exit_status.h"
#include "users_file.h"

int CheckUsers(const std::string& path, std::ostream& out, std::ostream& err) {
  UsersFile file;
  if (!ReadUsersFile(path, &file, &out, err)) return kExitFile;
  out << file.findings << (file.findings == 1 ? " finding\n" : " findings\n");
  out << "Database loaded (" << file.players.size() << " users)\n";
  return file.findings == 0 ? kExitOk : kExitFindings;
}
