// A fresh working directory and a freshly loaded plug-in for every test.
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "1_platform/windows_api.h"
#include "bnet/chat_packets.h"
#include "common/scratch_directory.h"
#include "fake_libc.h"
#include "host_kit.h"

class PluginTest : public ::testing::Test {
 protected:
  void SetUp() override { fakelibc::ResetRand(); }

  void TearDown() override {
    hostkit::Unload();
    hostkit::SetEcho("");
    hostkit::SetChatObserver(nullptr);
  }

  // Loads the plug-in; fails the test when it cannot.
  static void Load(uint32_t recordSize = host::kLevel3RecordSize) {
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

  ScratchDirectory directory_;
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

  // A freshly loaded plug-in in the channel, with these players and the
  // standard library's generator at its start.
  static void ReloadWith(const std::string& users) {
    hostkit::Unload();
    WriteFile("triviausers.txt", users);
    fakelibc::ResetRand();
    Load();
    hostkit::EnterChannel(kAccount);
    hostkit::SetEcho(kAccount);
    hostkit::ClearRecording();
  }
};
