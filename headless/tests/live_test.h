// The fixture of the live tests: the test server, quizlark-host with the
// plug-in, and second clients, all on loopback in real time. Tests wait for
// events with generous deadlines instead of sleeping.
#pragma once

#include <gtest/gtest.h>
#include <stdint.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "chat_client.h"
#include "child_process.h"

class LiveTest : public ::testing::Test {
 protected:
  static constexpr char kBot[] = "QuizBot";
  static constexpr char kBotPassword[] = "Bot-Secret-42";
  static constexpr char kChannel[] = "Trivia";
  static constexpr char kQuestion[] = "What is the capital of France?";
  static constexpr int kDeadlineSeconds = 40;

  void SetUp() override;
  void TearDown() override;

  // Starts the server with `options`; false when it reports no port.
  bool StartServer(const std::vector<std::string>& options = {});
  // A second client with an account of its own, in the channel; null on failure.
  ChatClient* Join(const std::string& account);
  // quizlark-host logged in to the server as the bot, with the plug-in's
  // files in dir_ (or the --dir among `options`); as nobody when
  // `unprivileged` and the test runs as root.
  void StartHost(const std::vector<std::string>& options,
                 const std::vector<std::string>& environment, bool unprivileged = false);
  std::vector<std::string> HostArguments() const;

  // Runs everything until `done` holds; false (and a failure naming `what`) at the deadline.
  bool WaitFor(const std::string& what, const std::function<bool()>& done,
               int seconds = kDeadlineSeconds);

  int ServerLogged(const std::string& start) const;
  bool HostPrinted(const std::string& text) const;
  void Control(const std::string& line) { server_->Write(line + "\n"); }
  void Type(const std::string& line) { host_->Write(line + "\n"); }

  std::string dir_;
  uint16_t port_ = 0;
  std::unique_ptr<ChildProcess> server_;
  std::unique_ptr<ChildProcess> host_;
  std::vector<std::unique_ptr<ChatClient>> clients_;
};
