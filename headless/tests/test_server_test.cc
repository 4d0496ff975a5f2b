// The test server does what the measured server does; the host's tests are
// only worth what this fidelity is worth.
#include <gmock/gmock.h>

#include <algorithm>

#include "bnet/chat_packets.h"
#include "bnet/wire.h"
#include "live_test.h"

namespace {

using headless::LoginStatus;
using ::testing::ElementsAre;

// Every test starts a server of its own and acts on it through chat clients. Events and log lines
// arrive in their own time, so a test first waits with WaitFor for an expected count and only then
// checks contents. A check made without that wait could run before the server has answered.
class TestServerTest : public LiveTest {};

TEST_F(TestServerTest, LoginResultsAreThoseOfTheMeasuredServer) {
  ASSERT_TRUE(StartServer());
  for (const char* account : {"Bob", "Lox"}) {
    ChatClient creator;
    ASSERT_EQ(creator.LogIn(port_, account, std::string(account) + "-pass", true).status,
              LoginStatus::kLoggedIn);
  }
  // Locked only now, since Lox has to log in once above to create the account. The wait matters:
  // without it the "locked" case could reach the server before the lock does.
  Control("lock Lox");
  ASSERT_TRUE(WaitFor("the lock", [&] { return ServerLogged("locked Lox") == 1; }));
  struct Case {
    const char* what;
    const char* account;
    const char* password;
    bool create;
    LoginStatus status;
    uint32_t code;
  } cases[] = {
      {"created, then logged in", "Carol", "carol-pass", true, LoginStatus::kLoggedIn, 0},
      {"create of an existing account goes on to the logon", "Bob", "Bob-pass", true,
       LoginStatus::kLoggedIn, 0},
      {"names and passwords in another case", "BOB", "BOB-PASS", false, LoginStatus::kLoggedIn, 0},
      {"no such account", "Nobody", "x", false, LoginStatus::kNoAccount, 1},
      {"wrong password", "Bob", "wrong", false, LoginStatus::kBadPassword, 2},
      {"locked", "Lox", "Lox-pass", false, LoginStatus::kLocked, 6},
  };
  // A new client for each case, so no case starts from the connection or login of the one before.
  for (const Case& c : cases) {
    ChatClient client;
    const headless::LoginResult result = client.LogIn(port_, c.account, c.password, c.create);
    EXPECT_EQ(result.status, c.status) << c.what;
    EXPECT_EQ(result.code, c.code) << c.what;
  }
  // A logon is logged whether it succeeds or not: two creators and six cases make 8.
  ASSERT_TRUE(WaitFor("every logon", [&] { return ServerLogged("login") == 8; }));
  // Searched only after the last logon is logged, so the output covers all of them. The passwords
  // that failed must stay out of it too, which also means that a refusal cannot be logged with the
  // word "wrong".
  for (const char* password : {"Bob-pass", "bob-pass", "carol-pass", "wrong"})
    EXPECT_EQ(server_->output().find(password), std::string::npos);
}

TEST_F(TestServerTest, JoiningShowsTheChannelThenTheMessageOfTheDay) {
  ASSERT_TRUE(StartServer());
  // Carol has to be in the channel before Bob: she is then in the list he is shown, and she can
  // see him join.
  ChatClient* carol = Join("Carol");
  ASSERT_NE(carol, nullptr);
  ChatClient* bob = Join("Bob");
  ASSERT_NE(bob, nullptr);
  ASSERT_TRUE(WaitFor("the message of the day", [&] { return bob->events().size() >= 5; }));
  std::vector<std::pair<uint32_t, std::string>> seen;
  for (const bnet::ChatEventFields& event : bob->events()) seen.push_back({event.type, event.user});
  // The order is exact: the channel, the users in it with Bob himself last, then two lines from
  // the server. The second of these is a talk event under the receiver's own name, so a talk from
  // "Bob" here is nothing Bob said.
  EXPECT_THAT(
      seen,
      ElementsAre(std::make_pair(bnet::kChannel, "Bob"), std::make_pair(bnet::kShowUser, "Carol"),
                  std::make_pair(bnet::kShowUser, "Bob"), std::make_pair(bnet::kInfo, ""),
                  std::make_pair(bnet::kTalk, "Bob")));
  EXPECT_EQ(bob->events()[0].text, kChannel);
  EXPECT_TRUE(WaitFor("Carol to see Bob join",
                      [&] { return carol->TextsFrom(bnet::kJoin, "Bob").size() == 1; }));
}

TEST_F(TestServerTest, EchoesEmotesFoldedFromTheLoginNameButNotTalk) {
  ASSERT_TRUE(StartServer());
  ChatClient creator;  // the account is "bob"; its owner logs in as "BoB"
  ASSERT_EQ(creator.LogIn(port_, "bob", "BoB-password", true).status, LoginStatus::kLoggedIn);
  ChatClient* carol = Join("Carol");
  // The events below are looked up under "BoB", the spelling of this login, and not under "bob",
  // the spelling of the account.
  ChatClient* bob = Join("BoB");
  ASSERT_TRUE(carol && bob);
  bob->Say("hello  there ");
  // Blanks around an emote are dropped and each run inside it, tabs included, becomes one space.
  // The talk above keeps its double space and its trailing one.
  bob->Say("/me \t waves   at  everyone  ");
  ASSERT_TRUE(WaitFor("both emotes", [&] {
    return bob->TextsFrom(bnet::kEmote, "BoB").size() == 1 &&
           carol->TextsFrom(bnet::kEmote, "BoB").size() == 1;
  }));
  EXPECT_THAT(bob->TextsFrom(bnet::kEmote, "BoB"), ElementsAre("waves at everyone"));
  EXPECT_THAT(carol->TextsFrom(bnet::kEmote, "BoB"), ElementsAre("waves at everyone"));
  // Not waited for by itself: Bob sent the talk before the emote, so once Carol has the emote she
  // has the talk as well.
  EXPECT_THAT(carol->TextsFrom(bnet::kTalk, "BoB"), ElementsAre("hello  there "));
  // The talk came before the emote: an echo of it would have arrived first.
  EXPECT_THAT(bob->TextsFrom(bnet::kTalk, "BoB"), ElementsAre("This server is for tests."));
}

TEST_F(TestServerTest, WhispersReachTheRecipientAndErrorsAreWordedAsPvpgnWordsThem) {
  ASSERT_TRUE(StartServer());
  ChatClient* carol = Join("Carol");
  ChatClient* bob = Join("Bob");
  ASSERT_TRUE(carol && bob);
  // The name is matched without regard to case, and the receipt Bob gets names "Carol" as she
  // logged in.
  bob->Say("/w carol psst, the answer");
  bob->Say("/w Nobody hello");
  bob->Say("/frobnicate now");
  // Bob's receipt needs no wait of its own. His commands are answered in order, so it comes before
  // the two errors.
  ASSERT_TRUE(WaitFor("the whisper and the errors", [&] {
    return carol->TextsFrom(bnet::kWhisper, "Bob").size() == 1 &&
           bob->TextsFrom(bnet::kError, "").size() == 2;
  }));
  EXPECT_THAT(carol->TextsFrom(bnet::kWhisper, "Bob"), ElementsAre("psst, the answer"));
  EXPECT_THAT(bob->TextsFrom(bnet::kWhisperSent, "Carol"), ElementsAre("psst, the answer"));
  // Word for word as a stock PvPGN answers them.
  EXPECT_THAT(bob->TextsFrom(bnet::kError, ""),
              ElementsAre("That user is not logged on.", "Unknown command."));
}

TEST_F(TestServerTest, StoresProfileWritesInTheSendersOwnAccount) {
  ASSERT_TRUE(StartServer());
  ChatClient* bob = Join("Bob");
  ASSERT_NE(bob, nullptr);
  bnet::PacketWriter write;
  // One account and two keys, then the account's name, the keys and, in the same order, their
  // values. The packet names Carol, but the write must land in the account of Bob, who sends it.
  write.Word(1).Word(2).Text("Carol").Text("profile\\location").Text("profile\\description");
  write.Text("Somewhere").Text("line one\r\nline two");
  bob->Send(bnet::kWriteUserData, write.body());
  ASSERT_TRUE(WaitFor("the profile", [&] { return ServerLogged("profile Bob ") == 2; }));
  EXPECT_EQ(ServerLogged("profile Bob profile\\location=Somewhere"), 1);
  // The log shows control bytes as \x and two hex digits, so a value with line breaks still takes
  // one log line.
  EXPECT_EQ(ServerLogged("profile Bob profile\\description=line one\\x0D\\x0Aline two"), 1);
  EXPECT_EQ(ServerLogged("profile Carol"), 0);
  // Accepted silently: no reply, no error.
  EXPECT_TRUE(
      std::none_of(bob->packets().begin(), bob->packets().end(),
                   [](const bnet::Packet& packet) { return packet.id == bnet::kWriteUserData; }));
  EXPECT_TRUE(bob->TextsFrom(bnet::kError, "").empty());

  // With its header this packet has 3073 bytes, one more than 3072, and the server must answer it
  // by closing the connection.
  bob->Send(bnet::kWriteUserData, std::string(3072 - bnet::kHeaderSize + 1, 'x'));
  EXPECT_TRUE(
      WaitFor("the disconnect", [&] { return !bob->open() && ServerLogged("closed Bob") == 1; }));
}

// Four lines pass; from the fifth on the total reaches the quota, refused
// lines count, and a total of 10 disconnects.
TEST_F(TestServerTest, RefusesATotalThatReachesTheQuotaAndDisconnectsAtTen) {
  ASSERT_TRUE(StartServer());
  ChatClient* carol = Join("Carol");
  ChatClient* bob = Join("Bob");
  ASSERT_TRUE(carol && bob);
  const std::string quota = "Your message quota has been exceeded!";
  const std::string commands =
      "You are sending commands to Quizlark test server too quickly and risk being "
      "disconnected for flooding. Please slow down.";
  for (const char* line : {"1", "2", "3", "4", "5", "6", "/me 7", "8"}) bob->Say(line);
  ASSERT_TRUE(WaitFor("four refusals", [&] {
    return ServerLogged("refused Bob") == 4 && bob->TextsFrom(bnet::kError, "").size() == 5;
  }));
  // One quota error each for 5 and 6, the quota and the command warning for "/me 7", then the
  // quota for 8.
  EXPECT_THAT(bob->TextsFrom(bnet::kError, ""), ElementsAre(quota, quota, quota, commands, quota));
  // The ninth line is refused like those before it; the tenth brings the total to 10 and ends the
  // connection.
  bob->Say("9");
  bob->Say("10");
  ASSERT_TRUE(WaitFor("the disconnect",
                      [&] { return !bob->open() && ServerLogged("closed Bob: flooding") == 1; }));
  // A refused line reaches nobody, be it talk or emote, so Carol has just the four that passed.
  EXPECT_THAT(carol->TextsFrom(bnet::kTalk, "Bob"), ElementsAre("1", "2", "3", "4"));
  EXPECT_TRUE(carol->TextsFrom(bnet::kEmote, "Bob").empty());
}

TEST_F(TestServerTest, PingsComeEveryLatencyAndTheirRepliesAreChecked) {
  ASSERT_TRUE(StartServer({"--latency", "1"}));
  ChatClient* bob = Join("Bob");
  ASSERT_NE(bob, nullptr);
  // Collected anew at each call from the packets received so far, so the waits below see new
  // pings.
  auto pings = [&] {
    std::vector<std::string> bodies;
    for (const bnet::Packet& packet : bob->packets())
      if (packet.id == bnet::kPing) bodies.push_back(packet.body);
    return bodies;
  };
  ASSERT_TRUE(WaitFor("a ping", [&] { return pings().size() == 1; }));
  bob->Send(bnet::kPing, pings()[0]);
  ASSERT_TRUE(WaitFor("the next ping", [&] { return pings().size() == 2; }));
  // One flipped bit is enough: a reply counts as right only if it repeats the ping's body.
  std::string wrong = pings()[1];
  wrong[0] ^= 1;
  bob->Send(bnet::kPing, wrong);
  // This prefix matches both verdicts, so a count of 2 means both replies have been judged; the
  // next lines tell them apart.
  ASSERT_TRUE(WaitFor("both replies", [&] { return ServerLogged("pong Bob") == 2; }));
  EXPECT_EQ(ServerLogged("pong Bob ok"), 1);
  EXPECT_EQ(ServerLogged("pong Bob wrong"), 1);
}

}  // namespace
