/*
 * Matches the server's echoes to the emotes the host sent, so that a split or refolded emote can
 * be handed on as one text. Expect queues an emote with the echo of each part, Sent stamps the
 * parts as they leave, and OnEcho ticks them off. Sent gets no emote's name, so parts must leave
 * in the order Expect was called.
 */
#include "echo_tracker.h"

#include "bnet/chat_packets.h"
#include "bnet/flood_rules.h"

namespace headless {

void EchoTracker::Expect(const std::string& line, const std::vector<std::string>& parts) {
  Followed followed;
  // A line without a blank is kept whole: npos + 1 wraps to 0.
  followed.line = line;
  // The command word and the one blank the plug-in put after it.
  followed.text = line.substr(line.find_first_of(" \t") + 1);
  for (const std::string& part : parts) {
    const std::string echo = bnet::FoldBlanks(bnet::TextOf(part));
    if (!echo.empty()) followed.echoes.push_back(echo);
  }
  if (followed.echoes.empty()) return;  // the server echoes nothing
  if (followed_.size() == kMaxFollowed) followed_.pop_front();
  followed_.push_back(std::move(followed));
}

void EchoTracker::Sent(const std::string& part, int64_t nowMs) {
  if (bnet::FoldBlanks(bnet::TextOf(part)).empty()) return;  // nothing comes back
  for (Followed& followed : followed_) {
    // All parts of this emote have left, so the part belongs to a later one.
    if (followed.sentAtMs.size() == followed.echoes.size()) continue;
    followed.sentAtMs.push_back(nowMs);
    return;
  }
}

EchoTracker::Echo EchoTracker::OnEcho(const std::string& text, std::string* whole) {
  for (size_t i = 0; i < followed_.size(); ++i) {
    const Followed& followed = followed_[i];
    // A part not yet sent cannot match. This test also keeps `echoed` inside `echoes`.
    if (followed.echoed == followed.sentAtMs.size() || followed.echoes[followed.echoed] != text)
      continue;
    // Echoes come back in the order sent: the emotes before this one lost a
    // part that can no longer come.
    followed_.erase(followed_.begin(), followed_.begin() + ptrdiff_t(i));
    Followed& front = followed_.front();
    if (++front.echoed < front.echoes.size()) return Echo::kPart;
    *whole = front.text;
    followed_.pop_front();
    return Echo::kWhole;
  }
  return Echo::kNotFollowed;
}

std::vector<std::string> EchoTracker::TakeStalled(int64_t nowMs) {
  std::vector<std::string> stalled;
  for (Followed& followed : followed_) {
    if (followed.toldStalled || followed.echoed == followed.sentAtMs.size()) continue;
    // A part sent at 5000 is reported from 35000 on.
    if (nowMs - followed.sentAtMs[followed.echoed] < kStallMs) continue;
    followed.toldStalled = true;
    stalled.push_back(followed.line);
  }
  return stalled;
}

std::optional<int64_t> EchoTracker::NextStallMs() const {
  std::optional<int64_t> next;
  for (const Followed& followed : followed_) {
    // An emote already told of must not count: its due time is past and would wake the host again
    // and again.
    if (followed.toldStalled || followed.echoed == followed.sentAtMs.size()) continue;
    const int64_t due = followed.sentAtMs[followed.echoed] + kStallMs;
    if (!next || due < *next) next = due;
  }
  return next;
}

}  // namespace headless
