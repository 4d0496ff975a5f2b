// One flat JSON object on one line: the shape of every history event.
// Text is the chat's 8-bit text: each byte is written as the character of
// that number (Latin-1) in UTF-8, and read back the same way, so any byte
// survives the round trip and the file stays valid UTF-8.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <string>

// Appends fields to an object under construction: {"a":1,"b":"x"}.
class JsonLine {
 public:
  JsonLine& Number(const char* key, int64_t value);
  JsonLine& Text(const char* key, const std::string& value);
  // The finished object and its line feed.
  std::string Finish() const { return (text_.empty() ? "{" : text_) + "}\n"; }

 private:
  void Key(const char* key);
  std::string text_;
};

constexpr size_t kJsonFieldsMax = 16;  // later fields of a line are not kept

struct JsonField {
  std::string key;
  bool isText = false, isNumber = false;  // neither: true, false, null, array, object
  std::string text;                       // as 8-bit text
  int64_t number = 0;                     // whole numbers only
};

struct JsonObject {
  JsonField fields[kJsonFieldsMax];
  size_t count = 0;
  const JsonField* Find(const char* key) const;
};

// Parses one line (without its line feed); false when it is not one JSON
// object. A nested value is checked and skipped; a fraction or exponent
// makes a field neither text nor number.
bool ParseJsonLine(const char* begin, const char* end, JsonObject* object);
