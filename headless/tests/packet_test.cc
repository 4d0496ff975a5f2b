// Framing and field reading of the chat protocol.
#include <gtest/gtest.h>

#include "bncs_packet.h"

namespace {

using bncs::FrameParser;

TEST(PacketTest, FrameCountsTheHeaderInTheLength) {
  EXPECT_EQ(bncs::Frame(0x0E, "hi"), std::string("\xFF\x0E\x06\x00hi", 6));
  EXPECT_EQ(bncs::Frame(0x00, ""), std::string("\xFF\x00\x04\x00", 4));
}

TEST(PacketTest, ParserCutsPacketsWhereverTheBytesArriveSplit) {
  const std::string stream =
      bncs::Frame(0x25, "abcd") + bncs::Frame(0x0F, "event") + bncs::Frame(0x00, "");
  FrameParser parser;
  std::vector<bncs::Packet> packets;
  for (char byte : stream) {
    parser.Append(&byte, 1);
    bncs::Packet packet;
    while (parser.Next(&packet) == FrameParser::Result::kPacket) packets.push_back(packet);
  }
  ASSERT_EQ(packets.size(), 3u);
  EXPECT_EQ(packets[0].id, 0x25);
  EXPECT_EQ(packets[0].body, "abcd");
  EXPECT_EQ(packets[1].body, "event");
  EXPECT_EQ(packets[2].body, "");
}

TEST(PacketTest, ParserRefusesBrokenOrOversizedStreams) {
  struct Case {
    const char* what;
    std::string bytes;
    FrameParser::Result result;
  } cases[] = {
      {"no packet mark", std::string("\x01\x0E\x04\x00", 4), FrameParser::Result::kMalformed},
      {"length below the header", std::string("\xFF\x0E\x03\x00", 4),
       FrameParser::Result::kMalformed},
      {"larger than allowed", bncs::Frame(0x27, std::string(97, 'x')),
       FrameParser::Result::kMalformed},
      {"exactly the largest allowed", bncs::Frame(0x27, std::string(96, 'x')),
       FrameParser::Result::kPacket},
      {"header not complete", std::string("\xFF\x0E\x05", 3), FrameParser::Result::kNone},
  };
  for (const Case& c : cases) {
    FrameParser parser(100);
    parser.Append(c.bytes.data(), c.bytes.size());
    bncs::Packet packet;
    EXPECT_EQ(parser.Next(&packet), c.result) << c.what;
  }
}

TEST(PacketTest, ReaderFailsPastTheEndAndStaysFailed) {
  const std::string body = bncs::PacketWriter().Word(0x11223344).Text("name").body() + "x";
  bncs::PacketReader reader(body);
  uint32_t word = 0;
  std::string text;
  EXPECT_TRUE(reader.Word(&word));
  EXPECT_EQ(word, 0x11223344u);
  EXPECT_TRUE(reader.Text(&text));
  EXPECT_EQ(text, "name");
  EXPECT_FALSE(reader.Text(&text));  // "x" has no terminator
  EXPECT_FALSE(reader.Skip(0));
  EXPECT_FALSE(reader.ok());
}

}  // namespace
