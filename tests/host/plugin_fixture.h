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

  std::string directory_;
};
