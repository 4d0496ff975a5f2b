#include "check_users.h"

#include "exit_status.h"
#include "users_file.h"

void PrintUsersFindings(const std::vector<UsersFinding>& findings, std::ostream& out) {
  for (const UsersFinding& finding : findings) out << finding.where << ": " << finding.text << "\n";
}

int CheckUsers(const std::string& path, std::ostream& out, std::ostream& err) {
  UsersFile file;
  if (!ReadUsersFile(path, &file, err)) return kExitFile;
  PrintUsersFindings(file.findings, out);
  out << file.findings.size() << (file.findings.size() == 1 ? " finding\n" : " findings\n");
  out << "Database loaded (" << file.players.size() << " users)\n";
  return file.findings.empty() ? kExitOk : kExitFindings;
}
