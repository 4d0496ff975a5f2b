/*
 * Loads questions piece by piece, keeps the accepted ones and draws one at random. LoadQuestions
 * judges each piece and passes its two parts to AddQuestion, which copies them into storage the
 * bank owns. The list and the chunks must grow and be emptied together, because the list's count
 * both places the next record and turns a drawn number back into a place. SeedGenerator must have
 * run before a draw, or every draw gives number 1.
 */
#include "2_data/question_bank.h"

#include <stddef.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>

#include "2_data/piece_reader.h"
#include "2_data/random_generator.h"

namespace data {

QuestionBank questionBank;

const char kQuestionFile[] = "triviaquestions.txt";

namespace {

constexpr uint32_t kDrawBlockSize = 32767;  // numbers are drawn in blocks of this many

// Room for the record added next: its place in the chunks is the count.
QuestionRecord* NextRecordRoom() {
  const size_t added = size_t(Count(questionBank.list));
  const size_t chunk = added / kRecordsPerChunk;
  // With 65536 records in the bank, chunk is 1 and the place in it 0, so a second chunk is needed.
  // After a failed push the count is unchanged, and the chunk made for it is found here again.
  if (chunk == questionBank.chunkCount) {
    if (questionBank.chunkCount == questionBank.chunkCapacity) {
      const size_t capacity = questionBank.chunkCapacity ? 2 * questionBank.chunkCapacity : 16;
      auto** chunks = static_cast<QuestionRecord**>(
          realloc(questionBank.recordChunks, capacity * sizeof(QuestionRecord*)));
      if (!chunks) return nullptr;
      questionBank.recordChunks = chunks;
      questionBank.chunkCapacity = capacity;
    }
    auto* records = static_cast<QuestionRecord*>(malloc(sizeof(QuestionRecord) * kRecordsPerChunk));
    if (!records) return nullptr;
    questionBank.recordChunks[questionBank.chunkCount++] = records;
  }
  return &questionBank.recordChunks[chunk][added % kRecordsPerChunk];
}

void FreeRecords() {
  for (size_t chunk = 0; chunk < questionBank.chunkCount; ++chunk)
    free(questionBank.recordChunks[chunk]);
  free(questionBank.recordChunks);
  questionBank.recordChunks = nullptr;
  questionBank.chunkCount = questionBank.chunkCapacity = 0;
  FreeBlocks(&questionBank.texts);
}

// The record with this number, counted from 1 at the front of the bank.
const QuestionRecord* QuestionNumber(int32_t number) {
  // Number 1 is the newest: of 10 records it gives place 9, and number 10 gives place 0. The
  // number must lie in 1 to the count.
  const int32_t added = Count(questionBank.list) - number;
  return &questionBank.recordChunks[added / kRecordsPerChunk][added % kRecordsPerChunk];
}

uint32_t DrawNumber(uint32_t count) {
  if (count <= kDrawBlockSize) return NextRandom() % count + 1;
  // Counting whole blocks only, so that the last block is never empty.
  const uint32_t blocks = (count + kDrawBlockSize - 1) / kDrawBlockSize;
  // For 70000 questions there are 3 blocks, and the last begins at 65534 and holds 4466. A second
  // draw picks within the block, so a bank this large takes two numbers from the generator.
  const uint32_t block = NextRandom() % blocks;
  const uint32_t base = block * kDrawBlockSize;
  const uint32_t size = block == blocks - 1 ? count - base : kDrawBlockSize;
  return base + NextRandom() % size + 1;
}

}  // namespace

QuestionVerdict JudgeQuestionText(const char* text, size_t length, QuestionParts* parts) {
  // The search is bounded by the length because a piece in the reader's buffer need not end with a
  // NUL. Only the first '*' splits; later ones stay in the answer.
  const char* star = static_cast<const char*>(memchr(text, '*', length));
  if (!star || star == text) return QuestionVerdict::kNoStar;
  parts->question = text;
  parts->questionLength = int(star - text);
  parts->answer = star + 1;
  parts->answerLength = int(text + length - (star + 1));
  if (parts->questionLength < kQuestionMin || parts->questionLength > kQuestionMax)
    return QuestionVerdict::kQuestionLength;
  if (parts->answerLength == 0) return QuestionVerdict::kAnswerEmpty;
  if (parts->answerLength > kAnswerMax) return QuestionVerdict::kAnswerLength;
  return QuestionVerdict::kAccepted;
}

QuestionVerdict JudgeQuestionPiece(const char* piece, QuestionParts* parts) {
  return JudgeQuestionText(piece, strcspn(piece, "\n"), parts);
}

void CreateQuestionBank() {
  DiscardQuestions();
  Clear(questionBank.list);
}

void DestroyQuestionBank() { CreateQuestionBank(); }

void AddQuestion(const QuestionParts& parts) {
  if (parts.questionLength == 0 || parts.answerLength == 0) return;
  QuestionRecord* record = NextRecordRoom();
  const size_t questionSize = size_t(parts.questionLength) + 1;
  const size_t size = questionSize + size_t(parts.answerLength) + 1;
  char* texts = static_cast<char*>(Carve(&questionBank.texts, size, 1));
  if (!record || !texts) return;  // carved texts wait for the discard
  record->question = texts;
  record->answer = texts + questionSize;
  // As the loader finds them the answer follows the '*': one copy for both.
  if (parts.answer == parts.question + questionSize) {
    memcpy(texts, parts.question, size - 1);
  } else {
    memcpy(record->question, parts.question, questionSize - 1);
    memcpy(record->answer, parts.answer, size_t(parts.answerLength));
  }
  // After the single copy this byte holds the '*': a question of 20 characters has it at index 20,
  // and the NUL takes its place.
  record->question[questionSize - 1] = '\0';
  record->answer[parts.answerLength] = '\0';
  PushFront(questionBank.list, record);  // without a node the room is taken again next time
}

void AddQuestion(const char* question, const char* answer) {
  AddQuestion(QuestionParts{question, int(strlen(question)), answer, int(strlen(answer))});
}

void DiscardQuestions() {
  DiscardAll(questionBank.list, [](QuestionRecord*) {});  // their storage goes with it
  FreeRecords();
}

std::optional<int32_t> LoadQuestions() {
  QuestionParts parts;
  // Discarding runs only once the file is open, so a missing file leaves the bank as it was. The
  // parts point into the reader's buffer, and AddQuestion copies them before the next read.
  const bool read = ReadDataFile(
      kQuestionFile, kQuestionPieceSize, DiscardQuestions, [&](const PieceView& piece) {
        if (JudgeQuestionText(piece.text, piece.textLength, &parts) == QuestionVerdict::kAccepted)
          AddQuestion(parts);
      });
  if (!read) return std::nullopt;
  return Count(questionBank.list);
}

const QuestionRecord* PickQuestion(int32_t* number) {
  const int32_t count = Count(questionBank.list);
  if (count <= 0) return nullptr;
  const int32_t drawn = int32_t(DrawNumber(uint32_t(count)));
  if (number) *number = drawn;
  return QuestionNumber(drawn);
}

}  // namespace data
