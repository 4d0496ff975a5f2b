// Framing and field reading of the chat protocol.
#include <gtest/gtest.h>

#include "bnet/wire.h"

namespace {

using bnet::FrameParser;

TEST(PacketTest, FrameCountsTheHeaderInTheLength) {
  // The length covers the 4 header bytes too: "hi" gives 4 + 2 = 6, stored low byte first. The
  // explicit sizes keep the zero bytes, at which a plain literal would end.
  EXPECT_EQ(bnet::Frame(0x0E, "hi"), std::string("\xFF\x0E\x06\x00hi", 6));
  EXPECT_EQ(bnet::Frame(0x00, ""), std::string("\xFF\x00\x04\x00", 4));
}

TEST(PacketTest, ParserCutsPacketsWhereverTheBytesArriveSplit) {
  const std::string stream =
      bnet::Frame(0x25, "abcd") + bnet::Frame(0x0F, "event") + bnet::Frame(0x00, "");
  bnet::FrameParser parser;
  std::vector<bnet::Packet> packets;
  // One byte at a time is the hardest split: 8 + 9 + 4 = 21 bytes must yield three packets, the
  // last with an empty body. The inner loop drains the parser after each byte and stops when no
  // whole packet is left.
  for (char byte : stream) {
    parser.Append(&byte, 1);
    bnet::Packet packet;
    while (parser.Next(&packet) == bnet::FrameParser::Result::kPacket) packets.push_back(packet);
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
    bnet::FrameParser::Result result;
  } cases[] = {
      {"no packet mark", std::string("\x01\x0E\x04\x00", 4), bnet::FrameParser::Result::kMalformed},
      {"length below the header", std::string("\xFF\x0E\x03\x00", 4),
       bnet::FrameParser::Result::kMalformed},
      {"larger than allowed", bnet::Frame(0x27, std::string(97, 'x')),
       bnet::FrameParser::Result::kMalformed},
      {"exactly the largest allowed", bnet::Frame(0x27, std::string(96, 'x')),
       bnet::FrameParser::Result::kPacket},
      {"header not complete", std::string("\xFF\x0E\x05", 3), bnet::FrameParser::Result::kNone},
  };
  for (const Case& c : cases) {
    // The limit of 100 counts the header: a body of 96 makes exactly 100 and passes, 97 makes 101
    // and is refused.
    bnet::FrameParser parser(100);
    parser.Append(c.bytes.data(), c.bytes.size());
    bnet::Packet packet;
    EXPECT_EQ(parser.Next(&packet), c.result) << c.what;
  }
}

TEST(PacketTest, ReaderFailsPastTheEndAndStaysFailed) {
  const std::string body = bnet::PacketWriter().Word(0x11223344).Text("name").body() + "x";
  bnet::PacketReader reader(body);
  uint32_t word = 0;
  std::string text;
  EXPECT_TRUE(reader.Word(&word));
  EXPECT_EQ(word, 0x11223344u);
  EXPECT_TRUE(reader.Text(&text));
  EXPECT_EQ(text, "name");
  EXPECT_FALSE(reader.Text(&text));  // "x" has no terminator
  // Skipping nothing needs no bytes, so only the failure remembered from the read above can make
  // it fail.
  EXPECT_FALSE(reader.Skip(0));
  EXPECT_FALSE(reader.ok());
}

}  // namespace
