/*
 * Builds flat JSON objects by appending fields to a string, and reads one back with a
 * recursive-descent parser. The reading functions share a Cursor that moves forward through the
 * line; a malformed piece returns false up to ParseJsonLine, with the cursor left wherever it
 * stopped. Fields of the outermost object are stored, while nested values pass through the same
 * code into scratch fields, so their syntax is checked too.
 */
#include "json_line.h"

#include <stdio.h>
#include <string.h>

namespace {

// Limits the recursion of Value, so a line of thousands of opening brackets cannot use up the
// stack. A top-level field's value has depth 0; depth 32 passes and 33 is refused.
constexpr int kNestingMax = 32;

void AppendUtf8(std::string* out, uint32_t code) {
  if (code < 0x80) {
    *out += char(code);
  } else if (code < 0x800) {
    *out += char(0xC0 | code >> 6);
    *out += char(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    *out += char(0xE0 | code >> 12);
    *out += char(0x80 | (code >> 6 & 0x3F));
    *out += char(0x80 | (code & 0x3F));
  } else {
    *out += char(0xF0 | code >> 18);
    *out += char(0x80 | (code >> 12 & 0x3F));
    *out += char(0x80 | (code >> 6 & 0x3F));
    *out += char(0x80 | (code & 0x3F));
  }
}

void AppendQuoted(std::string* out, const std::string& text) {
  *out += '"';
  for (const char c : text) {
    // Plain char may be signed: byte 0xE9 would compare as negative and be taken for a control
    // character.
    const unsigned char byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      *out += '\\';
      *out += c;
    } else if (byte < 0x20 || byte == 0x7F) {
      char escape[8];
      snprintf(escape, sizeof escape, "\\u%04x", byte);
      *out += escape;
    } else {
      AppendUtf8(out, byte);
    }
  }
  *out += '"';
}

struct Cursor {
  const char* at;
  const char* end;

  void Blanks() {
    while (at < end && (*at == ' ' || *at == '\t' || *at == '\r' || *at == '\n')) ++at;
  }
  bool Take(char c) {
    Blanks();
    if (at == end || *at != c) return false;
    ++at;
    return true;
  }
};

bool Hex4(Cursor* cursor, uint32_t* value) {
  if (cursor->end - cursor->at < 4) return false;
  *value = 0;
  for (int i = 0; i < 4; ++i) {
    const char c = *cursor->at++;
    const int digit = c >= '0' && c <= '9'   ? c - '0'
                      : c >= 'a' && c <= 'f' ? c - 'a' + 10
                      : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                             : -1;
    if (digit < 0) return false;
    *value = *value << 4 | uint32_t(digit);
  }
  return true;
}

// One UTF-8 character from the cursor; false for a malformed one.
bool Utf8Character(Cursor* cursor, uint32_t* code) {
  const unsigned char first = static_cast<unsigned char>(*cursor->at++);
  int more = first < 0x80             ? 0
             : (first & 0xE0) == 0xC0 ? 1
             : (first & 0xF0) == 0xE0 ? 2
             : (first & 0xF8) == 0xF0 ? 3
                                      : -1;
  // The mask keeps the payload bits of the lead byte: 0x1F, 0x0F or 0x07 for one, two or three
  // more bytes. 0xC3 0xA9 gives 3, then 3 << 6 | 0x29 = 0xE9.
  if (more < 0 || cursor->end - cursor->at < more) return false;
  *code = more == 0 ? first : first & (0x3F >> more);
  for (int i = 0; i < more; ++i) {
    const unsigned char next = static_cast<unsigned char>(*cursor->at++);
    if ((next & 0xC0) != 0x80) return false;
    *code = *code << 6 | (next & 0x3F);
  }
  // Refuses overlong forms, such as 0xC0 0x80 for 0, which decode below the least value their
  // length may hold; surrogates are no characters of their own.
  static const uint32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
  return *code >= kLeast[more] && *code <= 0x10FFFF && (*code < 0xD800 || *code > 0xDFFF);
}

// A string; characters above 255 become '?', as 8-bit text cannot hold them.
bool String(Cursor* cursor, std::string* text) {
  text->clear();
  if (!cursor->Take('"')) return false;
  while (cursor->at < cursor->end) {
    const char c = *cursor->at;
    if (c == '"') {
      ++cursor->at;
      return true;
    }
    if (static_cast<unsigned char>(c) < 0x20) return false;
    uint32_t code;
    if (c != '\\') {
      if (!Utf8Character(cursor, &code)) return false;
    } else {
      if (++cursor->at == cursor->end) return false;
      const char escape = *cursor->at++;
      const char* kPlain = "\"\\/bfnrt";
      const char* kMeant = "\"\\/\b\f\n\r\t";
      // strchr also finds the terminator, so a zero byte after the backslash has to be kept out of
      // the search. A match's position picks the meaning: 'n' is at 5 in both strings.
      if (const char* found = escape ? strchr(kPlain, escape) : nullptr) {
        code = static_cast<unsigned char>(kMeant[found - kPlain]);
      } else if (escape != 'u' || !Hex4(cursor, &code)) {
        return false;
      } else if (code >= 0xD800 && code <= 0xDBFF) {
        uint32_t low;
        if (cursor->end - cursor->at < 2 || cursor->at[0] != '\\' || cursor->at[1] != 'u')
          return false;
        cursor->at += 2;
        if (!Hex4(cursor, &low) || low < 0xDC00 || low > 0xDFFF) return false;
        code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
      } else if (code >= 0xDC00 && code <= 0xDFFF) {
        return false;
      }
    }
    *text += code <= 0xFF ? char(code) : '?';
  }
  return false;
}

// Leaves the cursor alone on a mismatch, so Value can try one word after another. What follows the
// word is not looked at: "truex" fails when the caller finds neither a comma nor a closing
// bracket.
bool Literal(Cursor* cursor, const char* word) {
  const size_t length = strlen(word);
  if (size_t(cursor->end - cursor->at) < length || memcmp(cursor->at, word, length) != 0)
    return false;
  cursor->at += length;
  return true;
}

// A number; `whole` tells whether it is an integer that fits 64 bits.
bool Number(Cursor* cursor, int64_t* value, bool* whole) {
  const bool negative = cursor->at < cursor->end && *cursor->at == '-';
  cursor->at += negative;
  const char* digits = cursor->at;
  uint64_t magnitude = 0;
  *whole = true;
  while (cursor->at < cursor->end && *cursor->at >= '0' && *cursor->at <= '9') {
    const uint64_t digit = uint64_t(*cursor->at++ - '0');
    // Tests before multiplying: with 1844674407370955161 so far, a digit 5 still fits and 6 does
    // not. Unsigned wrap-around is defined, so the loop can go on to check the syntax.
    if (magnitude > (UINT64_MAX - digit) / 10) *whole = false;
    magnitude = magnitude * 10 + digit;
  }
  const size_t count = size_t(cursor->at - digits);
  if (count == 0 || (count > 1 && *digits == '0')) return false;
  if (cursor->at < cursor->end && *cursor->at == '.') {
    *whole = false;
    const char* fraction = ++cursor->at;
    while (cursor->at < cursor->end && *cursor->at >= '0' && *cursor->at <= '9') ++cursor->at;
    if (cursor->at == fraction) return false;
  }
  if (cursor->at < cursor->end && (*cursor->at == 'e' || *cursor->at == 'E')) {
    *whole = false;
    ++cursor->at;
    if (cursor->at < cursor->end && (*cursor->at == '+' || *cursor->at == '-')) ++cursor->at;
    const char* exponent = cursor->at;
    while (cursor->at < cursor->end && *cursor->at >= '0' && *cursor->at <= '9') ++cursor->at;
    if (cursor->at == exponent) return false;
  }
  if (magnitude > uint64_t(INT64_MAX)) *whole = false;
  *value = negative ? -int64_t(magnitude) : int64_t(magnitude);
  return true;
}

bool Value(Cursor* cursor, JsonField* field, int depth);

// The opening brace is already taken. Once sixteen fields are held, or with a null object, fields
// are parsed into spare. A trailing comma fails, since another key has to follow it.
bool Members(Cursor* cursor, JsonObject* object, int depth) {
  if (cursor->Take('}')) return true;
  JsonField spare;
  do {
    JsonField* field =
        object && object->count < kJsonFieldsMax ? &object->fields[object->count] : &spare;
    if (!String(cursor, &field->key) || !cursor->Take(':') || !Value(cursor, field, depth))
      return false;
    if (field != &spare) ++object->count;
  } while (cursor->Take(','));
  return cursor->Take('}');
}

bool Value(Cursor* cursor, JsonField* field, int depth) {
  // Fields are reused, so the flags of an earlier value have to go first.
  field->isText = field->isNumber = false;
  cursor->Blanks();
  if (cursor->at == cursor->end || depth > kNestingMax) return false;
  const char c = *cursor->at;
  if (c == '"') return field->isText = String(cursor, &field->text);
  if (c == '-' || (c >= '0' && c <= '9')) {
    bool whole;
    if (!Number(cursor, &field->number, &whole)) return false;
    field->isNumber = whole;
    return true;
  }
  if (c == '{') {
    ++cursor->at;
    return Members(cursor, nullptr, depth + 1);
  }
  if (c == '[') {
    ++cursor->at;
    if (cursor->Take(']')) return true;
    JsonField element;
    do {
      if (!Value(cursor, &element, depth + 1)) return false;
    } while (cursor->Take(','));
    return cursor->Take(']');
  }
  return Literal(cursor, "true") || Literal(cursor, "false") || Literal(cursor, "null");
}

}  // namespace

// An empty text_ means no field yet, which decides between the brace and the comma. The key is
// copied unescaped, so it must hold no quote, backslash or control character.
void JsonLine::Key(const char* key) {
  text_ += text_.empty() ? "{\"" : ",\"";
  text_ += key;
  text_ += "\":";
}

JsonLine& JsonLine::Number(const char* key, int64_t value) {
  Key(key);
  text_ += std::to_string(value);
  return *this;
}

JsonLine& JsonLine::Text(const char* key, const std::string& value) {
  Key(key);
  AppendQuoted(&text_, value);
  return *this;
}

// Takes the first of duplicate keys, matching case. The pointer is into this object, and the next
// parse may overwrite what it shows.
const JsonField* JsonObject::Find(const char* key) const {
  for (size_t i = 0; i < count; ++i)
    if (fields[i].key == key) return &fields[i];
  return nullptr;
}

// After a false result the object may still hold the fields read before the error.
bool ParseJsonLine(const char* begin, const char* end, JsonObject* object) {
  object->count = 0;
  Cursor cursor{begin, end};
  if (!cursor.Take('{') || !Members(&cursor, object, 0)) return false;
  cursor.Blanks();
  return cursor.at == cursor.end;
}
