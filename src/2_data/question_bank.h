// The question bank: every accepted line of "triviaquestions.txt", newest
// first, read once at start-up, and the draw of one question at a time.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <optional>

#include "2_data/block_storage.h"
#include "2_data/record_list.h"

namespace data {

struct QuestionRecord {
  char* question;  // 11 to 179 characters
  char* answer;    // 1 to 24 characters, without the '*'
};

constexpr int32_t kRecordsPerChunk = 65536;

// Plain memory only, so that the bank outlives every destructor at unload.
struct QuestionBank {
  RecordList<QuestionRecord> list;
  // The records in the order they were added, in chunks of kRecordsPerChunk,
  // so that question number b is record Count - b and a draw walks nothing.
  QuestionRecord** recordChunks = nullptr;
  size_t chunkCount = 0, chunkCapacity = 0;
  BlockStorage texts;  // both texts of every record, one after the other
};

extern QuestionBank questionBank;

extern const char kQuestionFile[];

// A question of 11 to 179 characters: shorter is a stray line, and the ask
// line, "/me Q: " and the question, stays below a server's 200-character
// line limit.
constexpr int kQuestionMin = 11, kQuestionMax = 179;
// An answer short enough to type in a hurry and to show as a hint mask.
constexpr int kAnswerMax = 24;
constexpr int kQuestionPieceSize = 512;  // 511 characters

// What the loader makes of one piece of the file.
enum class QuestionVerdict {
  kAccepted,
  kNoStar,          // no '*', or nothing before it
  kQuestionLength,  // question part not 11 to 179 characters
  kAnswerEmpty,     // nothing after the '*'
  kAnswerLength,    // answer longer than 24 characters
};

struct QuestionParts {
  const char* question;  // the question part, `questionLength` characters
  int questionLength;
  const char* answer;  // after the '*', up to the line feed
  int answerLength;
};

// Splits a piece at its first '*' and judges it by the loader's rules.
QuestionVerdict JudgeQuestionPiece(const char* piece, QuestionParts* parts);

// The same for a piece of `length` characters without its line feed or NUL.
QuestionVerdict JudgeQuestionText(const char* text, size_t length, QuestionParts* parts);

void CreateQuestionBank();
void DestroyQuestionBank();

// Reads the question file; returns how many questions the bank holds, or
// nothing when the file was missing (it is then created empty).
std::optional<int32_t> LoadQuestions();

// Adds a question and its answer (without the '*'); nothing when either is
// empty or no memory is left.
void AddQuestion(const char* question, const char* answer);
void AddQuestion(const QuestionParts& parts);

void DiscardQuestions();

// Draws a question, and tells its number (from 1 at the front) when asked;
// none from an empty bank.
const QuestionRecord* PickQuestion(int32_t* number = nullptr);

}  // namespace data
