// A fresh working directory and a freshly loaded plug-in for every test.
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bnet_packets.h"
#include "fake_libc.h"
#include "host_kit.h"
#include "platform/windows_api.h"

class PluginTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/quizlark-test-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    directory_ = pattern;
    ASSERT_EQ(chdir(directory_.c_str()), 0);
    fakelibc::ResetRand();
  }

  void TearDown() override {
    hostkit::Unload();
    hostkit::SetEcho("");
    hostkit::SetChatObserver(nullptr);
    if (chdir("/tmp") == 0) system(("rm -rf '" + directory_ + "'").c_str());
  }

  static void WriteFile(const std::string& name, const std::string& content) {
    std::ofstream(name, std::ios::binary) << content;
  }

  static std::string ReadFile(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    return content.str();
  }

  static bool FileExists(const std::string& name) { return access(name.c_str(), F_OK) == 0; }

  // Loads the plug-in; fails the test when it cannot.
  static void Load(uint32_t recordSize = kLevel3RecordSize) {
    ASSERT_TRUE(hostkit::Load(hostkit::DefaultPluginPath(), recordSize));
  }

  static std::vector<std::string> ConsoleMessages() {
    std::vector<std::string> messages;
    for (const auto& line : hostkit::Recorded().console) messages.push_back(line.message);
    return messages;
  }

  static std::vector<std::string> ChatTexts() {
    std::vector<std::string> texts;
    for (const auto& line : hostkit::Recorded().chat) texts.push_back(line.text);
    return texts;
  }

  // Chat lines sent since `fromMs`, with their times in whole seconds after it.
  static std::vector<std::pair<int64_t, std::string>> TimedChat(int64_t fromMs) {
    std::vector<std::pair<int64_t, std::string>> lines;
    for (const auto& line : hostkit::Recorded().chat)
      if (line.atMs >= fromMs) lines.push_back({(line.atMs - fromMs) / 1000, line.text});
    return lines;
  }

  // The wall clock of the platform, in the users file's units.
  static uint64_t WallNow() {
    SYSTEMTIME systemTime;
    FILETIME fileTime;
    GetSystemTime(&systemTime);
    SystemTimeToFileTime(&systemTime, &fileTime);
    return uint64_t(fileTime.dwLowDateTime) | uint64_t(fileTime.dwHighDateTime) << 32;
  }

  static bool Sent(const std::string& text) {
    for (const auto& line : hostkit::Recorded().chat)
      if (line.text == text) return true;
    return false;
  }

  std::string directory_;
};

// A plug-in in a channel: the configured account "Lobby" has entered it, the
// server echoes its emotes, and the question bank holds one question.
class ChannelTest : public PluginTest {
 protected:
  static constexpr const char* kAccount = "Lobby";
  static constexpr const char* kQuestion = "What is the capital of France?";

  void SetUp() override {
    PluginTest::SetUp();
    WriteFile("quizlark.cfg", "name=Lobby\r\n");
    if (!FileExists("triviaquestions.txt"))
      WriteFile("triviaquestions.txt", std::string(kQuestion) + "*Paris\r\n");
    Load();
    hostkit::EnterChannel(kAccount);
    hostkit::SetEcho(kAccount);
    hostkit::ClearRecording();
  }
};
