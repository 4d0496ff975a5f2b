#include "chat_client.h"

#include "bncs_packet.h"

namespace {

constexpr int kTimeoutMs = 10000;

}  // namespace

bncs::LoginResult ChatClient::LogIn(uint16_t port, const std::string& account,
                                    const std::string& password, bool create) {
  account_ = account;
  if (!connection_.Open("127.0.0.1", port, kTimeoutMs)) return {bncs::LoginStatus::kConnectionLost};
  return bncs::LogIn(connection_, {account, bncs::PasswordHash(password), create}, kTimeoutMs);
}

bool ChatClient::Join(const std::string& channel) {
  return bncs::EnterChat(connection_, account_, channel);
}

bool ChatClient::Say(const std::string& line) {
  return connection_.Send(bncs::kChatCommand, bncs::PacketWriter().Text(line).body());
}

void ChatClient::ReadAvailable() {
  if (!connection_.ReadAvailable()) return;
  bncs::Packet packet;
  while (connection_.NextPacket(&packet)) {
    bncs::ChatEventFields event;
    if (packet.id == bncs::kChatEvent && bncs::ReadChatEvent(packet.body, &event))
      events_.push_back(event);
    else
      packets_.push_back(packet);
  }
}

std::vector<std::string> ChatClient::TextsFrom(uint32_t type, const std::string& user) const {
  std::vector<std::string> texts;
  for (const bncs::ChatEventFields& event : events_)
    if (event.type == type && event.user == user) texts.push_back(event.text);
  return texts;
}
