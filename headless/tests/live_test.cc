/*
 * Runs the host and the test server as child processes and plays the chat clients inside the test
 * itself. The server has to start first: StartServer reads its port from its output, and both Join
 * and StartHost connect to that port. No thread reads in the background. WaitFor collects the
 * output of both processes and whatever the clients receive, so a test looks at ServerLogged,
 * HostPrinted or a client's texts after, or within, a wait.
 */
#include "live_test.h"

#include <poll.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "bnet/chat_packets.h"

namespace {

std::string Tail(const std::vector<std::string>& lines) {
  constexpr size_t kShown = 40;
  std::string tail;
  // Starts at the 40th line from the end: of 100 lines it shows those from index 60. The
  // comparison comes first because the subtraction would wrap round for a shorter list.
  for (size_t i = lines.size() > kShown ? lines.size() - kShown : 0; i < lines.size(); ++i)
    tail += "  " + lines[i] + "\n";
  return tail;
}

}  // namespace

void LiveTest::SetUp() {
  // mkdtemp writes the name it chose over the X's, so this must be an array and not a pointer to a
  // literal.
  char pattern[] = "/tmp/quizlark-headless-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  dir_ = pattern;
  std::ofstream(dir_ + "/quizlark.cfg") << "name=" << kBot << "\n";
  // The only question, so every round asks it again. A test that needs other questions overwrites
  // the file before it starts the host.
  std::ofstream(dir_ + "/triviaquestions.txt") << kQuestion << "*Paris\n";
}

void LiveTest::TearDown() {
  host_.reset();
  server_.reset();
  clients_.clear();
  // Comes last, as the host was given this directory to work in.
  std::filesystem::remove_all(dir_);
}

bool LiveTest::StartServer(const std::vector<std::string>& options) {
  std::vector<std::string> arguments = {QUIZLARK_TEST_SERVER_PROGRAM};
  arguments.insert(arguments.end(), options.begin(), options.end());
  server_ = std::make_unique<ChildProcess>(arguments);
  constexpr char kListening[] = "listening on 127.0.0.1:";
  return WaitFor("the server to listen", [&] {
    // The port is the number right after the prefix; sizeof counts the closing zero, hence the -
    // 1. A test that starts a second server must first set port_ back to 0, or the wait ends at
    // once with the old port.
    for (const std::string& line : server_->lines())
      if (line.compare(0, sizeof kListening - 1, kListening) == 0)
        port_ = uint16_t(atoi(line.c_str() + sizeof kListening - 1));
    return port_ != 0;
  });
}

ChatClient* LiveTest::Join(const std::string& account) {
  auto client = std::make_unique<ChatClient>();
  if (client->LogIn(port_, account, account + "-password", true).status !=
          headless::LoginStatus::kLoggedIn ||
      !client->Join(kChannel))
    return nullptr;
  // Stored before the wait, because WaitFor reads only from the clients in this list. The list
  // owns the client; the pointer returned is good until TearDown.
  clients_.push_back(std::move(client));
  ChatClient* joined = clients_.back().get();
  return WaitFor(account + " to join",
                 [&] { return !joined->TextsFrom(bnet::kChannel, account).empty(); })
             ? joined
             : nullptr;
}

std::vector<std::string> LiveTest::HostArguments() const {
  return {QUIZLARK_HOST_PROGRAM,
          "--server",
          "127.0.0.1:" + std::to_string(port_),
          "--account",
          kBot,
          "--channel",
          kChannel,
          "--dir",
          dir_};
}

void LiveTest::StartHost(const std::vector<std::string>& options,
                         const std::vector<std::string>& environment, bool unprivileged) {
  std::vector<std::string> arguments = HostArguments();
  arguments.insert(arguments.end(), options.begin(), options.end());
  host_ = std::make_unique<ChildProcess>(arguments, environment, unprivileged);
}

// Tries done after each round of reading, at least once whatever the time limit. A timeout records
// a test failure with the last lines of both processes, and the false lets the caller stop.
bool LiveTest::WaitFor(const std::string& what, const std::function<bool()>& done, int seconds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  for (;;) {
    std::vector<pollfd> watched;
    for (ChildProcess* process : {server_.get(), host_.get()})
      if (process) watched.push_back({process->outputFd(), POLLIN, 0});
    for (const auto& client : clients_)
      if (client->open()) watched.push_back({client->fd(), POLLIN, 0});
    // Wakes after 100 ms even when nothing arrives, so that conditions on the clock or on a
    // process's exit are tried too.
    poll(watched.data(), watched.size(), 100);
    for (ChildProcess* process : {server_.get(), host_.get()})
      if (process) process->ReadAvailable();
    for (const auto& client : clients_)
      if (client->open()) client->ReadAvailable();
    if (done()) return true;
    if (std::chrono::steady_clock::now() >= deadline) break;
  }
  ADD_FAILURE() << "timed out waiting for " << what << "\nserver:\n"
                << (server_ ? Tail(server_->lines()) : "") << "host:\n"
                << (host_ ? Tail(host_->lines()) : "");
  return false;
}

// Counts the lines that begin with the text, so a shorter start takes in more: "refused " counts
// refusals for every account. The server must have been started.
int LiveTest::ServerLogged(const std::string& start) const {
  int count = 0;
  for (const std::string& line : server_->lines())
    count += line.compare(0, start.size(), start) == 0;
  return count;
}

bool LiveTest::HostPrinted(const std::string& text) const {
  return host_ && host_->output().find(text) != std::string::npos;
}
