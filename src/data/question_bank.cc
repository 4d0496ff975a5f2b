/*
 * Holds the quiz questions in memory and draws one at random. LoadQuestions judges each piece of
 * the file, cuts the accepted ones at the star and has AddQuestion copy them into large storage
 * blocks, with a list linking the records; BuildIndex then makes an array for direct access by
 * number. PickQuestion draws a number and looks it up there, or walks the list when the array does
 * not cover the bank. Records are not freed singly: DiscardQuestions drops index, list and storage
 * together, which ends the life of any record PickQuestion gave out.
 */
#include "data/question_bank.h"

#include <stddef.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>

#include "data/piece_reader.h"
#include "data/random_generator.h"
#include "host/output.h"

QuestionBank questionBank;

const char kQuestionFile[] = "triviaquestions.txt";

namespace {

constexpr uint32_t kDrawBlockSize = 32767;  // numbers are drawn in blocks of this many
constexpr size_t kStorageSize = size_t(1) << 20;

// Room for `size` bytes at the record alignment, from the newest storage or a new one.
void* Carve(size_t size) {
  // Rounds up to a multiple of the alignment, so the next record starts aligned as well: with an
  // alignment of 8, 45 bytes take 48.
  size = (size + alignof(QuestionRecord) - 1) & ~(alignof(QuestionRecord) - 1);
  QuestionStorage* block = questionBank.storage;
  if (!block || block->size - block->used < size) {
    // A request larger than the usual block gets a block of its own size.
    const size_t room = std::max(kStorageSize, size);
    block = static_cast<QuestionStorage*>(malloc(offsetof(QuestionStorage, bytes) + room));
    if (!block) return nullptr;
    *block = QuestionStorage{questionBank.storage, 0, room, {}};
    questionBank.storage = block;
  }
  void* carved = block->bytes + block->used;
  block->used += size;
  return carved;
}

void FreeStorage() {
  while (QuestionStorage* block = questionBank.storage) {
    questionBank.storage = block->next;
    free(block);
  }
}

void FreeIndex() {
  free(questionBank.index);
  questionBank.index = nullptr;
  questionBank.indexed = 0;
}

void BuildIndex() {
  FreeIndex();
  const int32_t count = Count(questionBank.list);
  if (count == 0) return;
  auto** index = static_cast<QuestionRecord**>(malloc(sizeof(QuestionRecord*) * size_t(count)));
  if (!index) return;  // draws then walk the list
  int32_t number = 0;
  ForEach(questionBank.list, [&](QuestionRecord* record) { index[number++] = record; });
  questionBank.index = index;
  questionBank.indexed = count;
}

// The record with this number, counted from 1 at the front of the bank.
const QuestionRecord* QuestionNumber(int32_t number) {
  // Equal counts mean the index covers the whole bank; a question added after BuildIndex, or an
  // index that got no memory, leads to the walk below.
  if (questionBank.indexed == Count(questionBank.list)) return questionBank.index[number - 1];
  const QuestionRecord* found = nullptr;
  int32_t at = 0;
  ForEach(questionBank.list, [&](QuestionRecord* record) {
    if (++at == number) found = record;
  });
  return found;
}

// Gives a number from 1 to count; count must not be 0, which PickQuestion rules out. For 40000
// there are 2 blocks: block 1 has base 32767 and size 7233, so it yields 32768 to 40000.
uint32_t DrawNumber(uint32_t count) {
  if (count <= kDrawBlockSize) return NextRandom() % count + 1;
  // Counting whole blocks only, so that the last block is never empty.
  const uint32_t blocks = (count + kDrawBlockSize - 1) / kDrawBlockSize;
  const uint32_t block = NextRandom() % blocks;
  const uint32_t base = block * kDrawBlockSize;
  const uint32_t size = block == blocks - 1 ? count - base : kDrawBlockSize;
  return base + NextRandom() % size + 1;
}

}  // namespace

QuestionVerdict JudgeQuestionPiece(const char* piece, QuestionParts* parts) {
  // The first star divides, so later ones belong to the answer. In "2+2?*4" the question has
  // length 4 and the answer length 1.
  const char* star = strchr(piece, '*');
  if (!star || star == piece) return QuestionVerdict::kNoStar;
  parts->question = piece;
  parts->questionLength = int(star - piece);
  parts->answer = star + 1;
  parts->answerLength = int(strcspn(star + 1, "\n"));
  if (parts->questionLength < kQuestionMin || parts->questionLength > kQuestionMax)
    return QuestionVerdict::kQuestionLength;
  if (parts->answerLength == 0) return QuestionVerdict::kAnswerEmpty;
  if (parts->answerLength > kAnswerMax) return QuestionVerdict::kAnswerLength;
  return QuestionVerdict::kAccepted;
}

void CreateQuestionBank() {
  DiscardQuestions();
  Clear(questionBank.list);
}

void DestroyQuestionBank() { CreateQuestionBank(); }

void AddQuestion(const char* question, const char* answer) {
  const size_t questionSize = strlen(question) + 1, answerSize = strlen(answer) + 1;
  if (questionSize == 1 || answerSize == 1) return;
  // One carved range holds the record, then the question, then the answer, each text with its NUL,
  // so the caller may reuse its buffer at once.
  auto* record =
      static_cast<QuestionRecord*>(Carve(sizeof(QuestionRecord) + questionSize + answerSize));
  if (!record) return;
  record->question = reinterpret_cast<char*>(record + 1);
  record->answer = record->question + questionSize;
  memcpy(record->question, question, questionSize);
  memcpy(record->answer, answer, answerSize);
  PushFront(questionBank.list, record);  // without a node the carved bytes wait for the discard
}

// The index and the list refer into the storage, so the storage goes last.
void DiscardQuestions() {
  FreeIndex();
  DiscardAll(questionBank.list, [](QuestionRecord*) {});  // their storage goes with it
  FreeStorage();
}

void LoadQuestions() {
  PrintConsole(1, "Loading trivia questions ...");
  PieceReader reader;
  if (!OpenPieces(&reader, kQuestionFile)) {
    CreateEmptyFile(kQuestionFile);
    return;
  }
  DiscardQuestions();
  char piece[kQuestionPieceSize];
  QuestionParts parts;
  while (NextPiece(&reader, piece, sizeof piece) >= 0) {
    if (JudgeQuestionPiece(piece, &parts) != QuestionVerdict::kAccepted) continue;
    piece[parts.questionLength] = '\0';  // the '*'
    // Overwrites the line feed, or the NUL already there when the piece ended without one.
    piece[parts.questionLength + 1 + parts.answerLength] = '\0';
    AddQuestion(parts.question, parts.answer);
  }
  BuildIndex();
  PrintConsole(3, "Trivia loaded (%d questions)", Count(questionBank.list));
  ClosePieces(&reader);
}

const QuestionRecord* PickQuestion() {
  const int32_t count = Count(questionBank.list);
  if (count <= 0) return nullptr;
  const uint32_t number = DrawNumber(uint32_t(count));
  PrintConsole(7, "Asking question %d/%d...", int(number), count);
  return QuestionNumber(int32_t(number));
}
