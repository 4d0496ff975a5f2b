/*
 * Writes and reads game events as JSON lines; one table of kinds and their fields drives both
 * directions, so writer and parser agree on each key. OpenHistory comes first and mends a torn
 * end, AppendEvent then adds lines, and SyncHistory forces them to the disk. ReadHistory cuts a
 * file into lines, hands the events to a callback and counts the other lines in a HistoryReading,
 * which ReadingWarnings turns into text.
 */
#include "history_file.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>
#ifdef _WIN32
#include <io.h>
#endif

#include <memory>

#include "json_line.h"
#include "rfc3339.h"

// The extern declaration in the header lets other files link to this; a const array would
// otherwise be private to this one.
const char kHistoryFileName[] = "quizlark-history.jsonl";

namespace {

constexpr size_t kReadChunk = 1 << 20;

// How each kind's fields stand in a line, in the order written.
enum class Need {
  kAlways,    // written always; a line without it is no event
  kOptional,  // written always; read when there
  kWhenSet,   // written when not empty; read when there
};

// Ties a JSON key to the member of HistoryEvent that holds its value. Whichever member pointer is
// not null also decides whether the value is written and read as text or as a number.
struct Field {
  const char* key;
  std::string HistoryEvent::*text;  // one of the two
  int64_t HistoryEvent::*number;
  Need need;
};

constexpr Field TextField(const char* key, std::string HistoryEvent::*text,
                          Need need = Need::kAlways) {
  return {key, text, nullptr, need};
}

constexpr Field NumberField(const char* key, int64_t HistoryEvent::*number,
                            Need need = Need::kAlways) {
  return {key, nullptr, number, need};
}

// The fields of kAnswered fill all four places and leave no null key to end them, so loops over
// fields must check this bound as well as the key. A kind with five fields needs it raised.
constexpr size_t kMaxFields = 4;

struct KindLayout {
  EventKind kind;
  const char* name;
  Field fields[kMaxFields];  // ended by a null key
};

constexpr Field kPlayer = TextField("player", &HistoryEvent::player);
constexpr Field kScore = NumberField("score", &HistoryEvent::score);
constexpr Field kWas = NumberField("was", &HistoryEvent::was);

// A new kind needs a row here: without one it is written with no fields and read as unknown. The
// order of the fields is their order in the line.
const KindLayout kKinds[] = {
    {EventKind::kGain, "gain", {kPlayer, NumberField("points", &HistoryEvent::points), kScore}},
    {EventKind::kSet, "set", {kPlayer, kScore, kWas}},
    {EventKind::kReset, "reset", {kPlayer, kWas}},
    {EventKind::kRemove, "remove", {kPlayer, kWas}},
    {EventKind::kMerge, "merge", {kPlayer, kScore}},
    {EventKind::kRename, "rename", {kPlayer, TextField("to", &HistoryEvent::to)}},
    {EventKind::kAsked,
     "asked",
     {TextField("question", &HistoryEvent::question), TextField("answer", &HistoryEvent::answer),
      NumberField("line", &HistoryEvent::line, Need::kOptional)}},
    {EventKind::kHint,
     "hint",
     {NumberField("number", &HistoryEvent::number),
      TextField("hint", &HistoryEvent::hint, Need::kOptional)}},
    {EventKind::kAnswered,
     "answered",
     {kPlayer, NumberField("ms", &HistoryEvent::ms), NumberField("hints", &HistoryEvent::hints),
      NumberField("points", &HistoryEvent::points, Need::kOptional)}},
    {EventKind::kTimeout, "timeout", {NumberField("hints", &HistoryEvent::hints, Need::kOptional)}},
    {EventKind::kSkipped,
     "skipped",
     {TextField("by", &HistoryEvent::by),
      TextField("player", &HistoryEvent::player, Need::kWhenSet)}},
};

// Null for a kind without a row, such as kUnknown; callers then handle no fields.
const KindLayout* LayoutOf(EventKind kind) {
  for (const KindLayout& layout : kKinds)
    if (layout.kind == kind) return &layout;
  return nullptr;
}

// A key that is missing or holds another type gives false and leaves the value as it was.
bool TakeText(const JsonObject& object, const char* key, std::string* value) {
  const JsonField* field = object.Find(key);
  if (!field || !field->isText) return false;
  *value = field->text;
  return true;
}

bool TakeNumber(const JsonObject& object, const char* key, int64_t* value) {
  const JsonField* field = object.Find(key);
  if (!field || !field->isNumber) return false;
  *value = field->number;
  return true;
}

// The fields of the event's kind; the others keep their defaults.
bool TakeFields(const JsonObject& o, HistoryEvent* e) {
  // ReadHistory parses line after line into one event, so old values must go. Otherwise an
  // "answered" without "points" would show the points of an earlier line instead of 0.
  e->player.clear();
  e->to.clear();
  e->question.clear();
  e->answer.clear();
  e->hint.clear();
  e->by.clear();
  e->points = e->score = e->was = e->line = e->number = e->ms = e->hints = 0;
  const KindLayout* layout = LayoutOf(e->kind);
  for (size_t at = 0; layout && at < kMaxFields && layout->fields[at].key; ++at) {
    const Field& field = layout->fields[at];
    const bool taken = field.text ? TakeText(o, field.key, &(e->*field.text))
                                  : TakeNumber(o, field.key, &(e->*field.number));
    // An optional field of the wrong type counts as absent: a "line" given as text leaves 0 and
    // the event still stands.
    if (!taken && field.need == Need::kAlways) return false;
  }
  return true;
}

// Reads errno, so it has to run before any other call that may change it.
std::string ErrnoText(const std::string& what, const std::string& path) {
  return "cannot " + what + " " + path + ": " + strerror(errno);
}

}  // namespace

bool IsScoreEvent(EventKind kind) {
  return kind == EventKind::kGain || kind == EventKind::kSet || kind == EventKind::kReset ||
         kind == EventKind::kRemove || kind == EventKind::kMerge || kind == EventKind::kRename;
}

std::string EventLine(const HistoryEvent& e) {
  JsonLine line;
  const KindLayout* layout = LayoutOf(e.kind);
  line.Number("v", kHistoryVersion).Text("time", Rfc3339Text(e.time));
  // An event of an unknown kind keeps the name it was read with, but none of its fields, since
  // those were never taken.
  line.Text("kind", layout ? layout->name : e.kindName);
  for (size_t at = 0; layout && at < kMaxFields && layout->fields[at].key; ++at) {
    const Field& field = layout->fields[at];
    // Numbers are written even when 0; only a text marked kWhenSet can be left out, as "player" is
    // when a vote skipped the question.
    if (!field.text)
      line.Number(field.key, e.*field.number);
    else if (field.need != Need::kWhenSet || !(e.*field.text).empty())
      line.Text(field.key, e.*field.text);
  }
  return line.Finish();
}

LineVerdict ParseEventLine(const char* begin, const char* end, HistoryEvent* event) {
  // Kept between calls instead of built for every line, and one for each thread, so parallel
  // parses do not mix.
  thread_local JsonObject object;
  if (!ParseJsonLine(begin, end, &object)) return LineVerdict::kNotAnEvent;
  int64_t version;
  std::string text;
  if (!TakeNumber(object, "v", &version) || version < 1) return LineVerdict::kNotAnEvent;
  // Judged before time and kind, because a later version may write those differently and its lines
  // should not count as broken.
  if (version > kHistoryVersion) return LineVerdict::kLaterVersion;
  if (!TakeText(object, "time", &text) || !ParseRfc3339(text, &event->time) ||
      !TakeText(object, "kind", &event->kindName))
    return LineVerdict::kNotAnEvent;
  event->kind = EventKind::kUnknown;
  for (const KindLayout& entry : kKinds) {
    if (strcmp(event->kindName.c_str(), entry.name) != 0) continue;
    event->kind = entry.kind;
    break;
  }
  // Returns before TakeFields, so only time, kind and kindName belong to this line; the other
  // members are left over from earlier use.
  if (event->kind == EventKind::kUnknown) return LineVerdict::kUnknownKind;
  return TakeFields(object, event) ? LineVerdict::kEvent : LineVerdict::kNotAnEvent;
}

std::string HistoryBeside(const std::string& usersFile) {
  // Either separator counts on every platform. "data/users.txt" gives
  // "data/quizlark-history.jsonl"; a bare file name gives the history's bare name, in the current
  // folder.
  const size_t slash = usersFile.find_last_of("/\\");
  return slash == std::string::npos ? kHistoryFileName
                                    : usersFile.substr(0, slash + 1) + kHistoryFileName;
}

bool OpenHistory(const std::string& path, HistoryWriter* writer, std::string* error) {
  // Lets a writer be opened again without leaking its descriptor, and leaves it closed if the open
  // below fails.
  CloseHistory(writer);
#ifdef _WIN32
  // Without O_BINARY, Windows would write each line feed as a carriage return and a line feed.
  const int flags = O_WRONLY | O_APPEND | O_CREAT | O_BINARY;
#else
  // O_NOFOLLOW makes the open fail if the path's last part is a symbolic link; O_CLOEXEC keeps the
  // descriptor out of programs started later.
  const int flags = O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW;
#endif
  const int fd = open(path.c_str(), flags, 0644);
  if (fd < 0) {
    *error = ErrnoText("open", path);
    return false;
  }
  struct stat info;
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    close(fd);
    *error = "cannot append to " + path + ": not a regular file";
    return false;
  }
  writer->fd = fd;
  writer->path = path;
  // A kill may have torn the last line: end it, so it stays one bad line.
  if (info.st_size > 0) {
    // Stays a line feed if the last byte cannot be read, and then nothing is added below.
    char last = '\n';
    // A second descriptor, since the first is open for writing only.
    const int reader = open(path.c_str(), O_RDONLY);
    if (reader >= 0) {
      if (lseek(reader, info.st_size - 1, SEEK_SET) >= 0 && read(reader, &last, 1) != 1)
        last = '\n';
      close(reader);
    }
    if (last != '\n' && write(fd, "\n", 1) != 1) {
      *error = ErrnoText("write", path);
      // After ErrnoText, as closing may change errno.
      CloseHistory(writer);
      return false;
    }
  }
  return true;
}

bool AppendEvent(HistoryWriter* writer, const HistoryEvent& event, std::string* error) {
  const std::string line = EventLine(event);
  // The size includes the line feed. Nothing of a line that is too long gets written, so the file
  // gains no line that ReadHistory would reject for its length.
  if (line.size() > kHistoryLineMax) {
    *error = "an event longer than " + std::to_string(kHistoryLineMax) + " bytes was not written";
    return false;
  }
  const ssize_t written = write(writer->fd, line.data(), line.size());
  // A negative count has its reason in errno. A short one sets none, so it gets a message of its
  // own.
  if (written == ssize_t(line.size())) return true;
  *error =
      written < 0 ? ErrnoText("write", writer->path) : "the disk of " + writer->path + " is full";
  return false;
}

bool SyncHistory(HistoryWriter* writer, std::string* error) {
#ifdef _WIN32
  const int result = _commit(writer->fd);
#else
  // A finished write survives the end of the program, but without this a power loss could still
  // take it.
  const int result = fsync(writer->fd);
#endif
  if (result == 0) return true;
  *error = ErrnoText("sync", writer->path);
  return false;
}

void CloseHistory(HistoryWriter* writer) {
  if (writer->fd >= 0) close(writer->fd);
  // Makes a second close do nothing.
  writer->fd = -1;
}

bool ReadHistory(const std::string& path, const std::function<void(const HistoryEvent&)>& each,
                 HistoryReading* reading, std::string* error) {
  *reading = HistoryReading();
  std::unique_ptr<FILE, int (*)(FILE*)> file(fopen(path.c_str(), "rb"), fclose);
  if (!file) {
    *error = ErrnoText("read", path);
    return false;
  }
  std::unique_ptr<char[]> chunk(new char[kReadChunk]);
  std::string line;  // a line that runs over a chunk's end
  bool overlong = false;
  HistoryEvent event;
  auto take = [&](const char* begin, const char* end) {
    // Empty lines count too, so the number kept for the first bad line is its place in the file.
    ++reading->lines;
    // A byte order mark can stand only at the start of the file.
    if (reading->lines == 1 && end - begin >= 3 && memcmp(begin, "\xEF\xBB\xBF", 3) == 0)
      begin += 3;
    if (end > begin && end[-1] == '\r') --end;
    // An empty line is passed over in silence. An overlong one can also arrive here with no bytes,
    // as its text was dropped, and must still be counted.
    if (begin == end && !overlong) return;
    const LineVerdict verdict =
        overlong ? LineVerdict::kNotAnEvent : ParseEventLine(begin, end, &event);
    overlong = false;
    switch (verdict) {
      case LineVerdict::kEvent:
        ++reading->events;
        // The next line overwrites this event, so a callback that wants to keep it has to copy it.
        each(event);
        break;
      case LineVerdict::kNotAnEvent:
        if (reading->notEvents++ == 0) reading->firstNotEvent = reading->lines;
        break;
      case LineVerdict::kUnknownKind:
        if (reading->unknownKinds++ == 0) reading->firstUnknownKind = event.kindName;
        break;
      case LineVerdict::kLaterVersion:
        ++reading->laterVersions;
        break;
    }
  };
  size_t got;
  while ((got = fread(chunk.get(), 1, kReadChunk, file.get())) > 0) {
    const char* at = chunk.get();
    const char* end = at + got;
    while (at < end) {
      const char* feed = static_cast<const char*>(memchr(at, '\n', size_t(end - at)));
      const char* stop = feed ? feed : end;
      if (!overlong) {
        // Held bytes and new ones count together: 4000 from the last chunk and 97 from this one
        // make 4097, one over the limit. The text is then dropped, which bounds the memory, and
        // the rest is skipped up to the line feed.
        if (line.size() + size_t(stop - at) > kHistoryLineMax) {
          overlong = true;
          line.clear();
        } else if (!line.empty() || !feed) {
          // Copies only a line that crosses a chunk's end; a line that lies within one chunk is
          // parsed where it stands.
          line.append(at, stop);
        }
      }
      if (!feed) break;
      if (line.empty())
        take(at, feed);
      else
        take(line.data(), line.data() + line.size());
      line.clear();
      at = feed + 1;
    }
  }
  // fread gives 0 both at the end and on an error. On an error, the events read so far have
  // already gone to the callback.
  if (ferror(file.get())) {
    *error = ErrnoText("read", path);
    return false;
  }
  if (!line.empty() || overlong) {
    // No line feed at the end: whole if it reads as an event, torn if not.
    const long notEvents = reading->notEvents;
    take(line.data(), line.data() + line.size());
    // take has counted the bad last line among notEvents. The count is put back so that the line
    // gets the warning for a torn line and not a second one.
    if (reading->notEvents > notEvents) {
      reading->notEvents = notEvents;
      reading->tornLastLine = true;
    }
  }
  return true;
}

std::vector<std::string> ReadingWarnings(const std::string& path, const HistoryReading& r) {
  std::vector<std::string> warnings;
  // Joins the number to the fitting form: 1 gives "1 line is", 3 gives "3 lines are".
  auto count = [](long n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
  };
  if (r.tornLastLine)
    warnings.push_back(path + ": the last line is torn (a write cut short); skipped");
  if (r.notEvents)
    warnings.push_back(path + ": " + count(r.notEvents, "line is", "lines are") +
                       " not history events (the first is line " + std::to_string(r.firstNotEvent) +
                       "); skipped");
  if (r.unknownKinds)
    warnings.push_back(path + ": " + count(r.unknownKinds, "event", "events") +
                       " of kinds this version does not know (the first is '" + r.firstUnknownKind +
                       "'); kept and skipped");
  if (r.laterVersions)
    warnings.push_back(path + ": " + count(r.laterVersions, "event", "events") +
                       " of a later format version; kept and skipped");
  return warnings;
}
