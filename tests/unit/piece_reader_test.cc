// The pieces of a file, against a model of the rule written the plain way:
// CR LF becomes LF, then a piece ends after a line feed or once it holds
// capacity - 1 characters. Every case sits at the edges of the cut, of the
// CR LF pair and of the reader's buffer.
#include "2_data/piece_reader.h"

#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "common/scratch_directory.h"

namespace {

std::vector<std::string> ModelPieces(const std::string& file, size_t capacity) {
  std::string text;
  for (size_t i = 0; i < file.size(); ++i)
    if (!(file[i] == '\r' && i + 1 < file.size() && file[i + 1] == '\n')) text += file[i];
  std::vector<std::string> pieces;
  std::string piece;
  for (char c : text) {
    piece += c;
    if (c == '\n' || piece.size() == capacity - 1) {
      pieces.push_back(piece);
      piece.clear();
    }
  }
  if (!piece.empty()) pieces.push_back(piece);
  return pieces;
}

std::vector<std::string> ReadPieces(const std::string& file, size_t capacity) {
  WriteFile("pieces.txt", file);
  data::PieceReader* reader = new data::PieceReader;
  std::vector<std::string> pieces;
  if (data::OpenPieces(reader, "pieces.txt")) {
    std::vector<char> piece(capacity);
    for (long length; (length = data::NextPiece(reader, piece.data(), capacity)) >= 0;)
      pieces.push_back(std::string(piece.data(), size_t(length)));
    data::ClosePieces(reader);
  }
  delete reader;
  return pieces;
}

struct PieceCase {
  const char* what;
  std::string file;
  size_t capacity;
};

TEST(PieceReaderTest, CutsEveryFileAsTheRuleSays) {
  ScratchDirectory directory;
  const std::string x(data::kPieceReaderBufferSize - 3, 'x');
  const PieceCase cases[] = {
      {"lines that fit", "ab\ncd\r\nef", 8},
      {"capacity - 2 characters and LF fit", "abcdef\nz", 8},
      {"capacity - 2 characters and CR LF fit", "abcdef\r\nz", 8},
      {"capacity - 1 characters leave the LF alone", "abcdefg\nz", 8},
      {"capacity - 1 characters leave the CR LF as a lone LF", "abcdefg\r\nz", 8},
      {"a cut inside a long line", "abcdefghijklmnopqrstu\n", 8},
      {"a CR without LF is a character", "ab\rcd\r\r\nx\r", 8},
      {"a CR at the cut, its LF after it", "abcdef\r\n", 7},
      {"empty lines", "\n\r\n\n", 8},
      {"a NUL is a character", std::string("a\0b\n", 4), 8},
      {"a CR LF across the buffer's end", x + "\r\nafter\n", 512},
      {"a line across the buffer's end", x + "abcdef\n", 512},
      {"no line feed at the end", "question*answer", 512},
      {"an empty file", "", 512},
  };
  for (const PieceCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ReadPieces(c.file, c.capacity), ModelPieces(c.file, c.capacity));
  }
}

// What a reader of each piece as a C string sees: up to its first NUL, also
// for NULs that arrive with a later read of the file.
TEST(PieceReaderTest, TellsHowMuchOfEachPieceComesBeforeANul) {
  ScratchDirectory directory;
  constexpr int kFillerLines = 140;  // 70,140 bytes: past the reader's buffer
  std::string file = std::string("ab\0cd\nxy\n\0\0\nplain\n", 18);
  for (int line = 0; line < kFillerLines; ++line) file += std::string(500, 'x') + "\n";
  file += std::string("z\0yy\r\nend", 9);
  WriteFile("pieces.txt", file);
  data::PieceReader* reader = new data::PieceReader;
  ASSERT_TRUE(data::OpenPieces(reader, "pieces.txt"));
  std::vector<std::pair<size_t, size_t>> lengths;  // length, then the text's length
  for (data::PieceView piece; data::NextPieceView(reader, 512, &piece);)
    lengths.push_back({piece.length, piece.textLength});
  data::ClosePieces(reader);
  delete reader;
  std::vector<std::pair<size_t, size_t>> expected = {{5, 2}, {2, 2}, {2, 0}, {5, 5}};
  expected.insert(expected.end(), kFillerLines, {500, 500});
  expected.insert(expected.end(), {{4, 1}, {3, 3}});
  EXPECT_EQ(lengths, expected);
}

// A UTF-8 byte-order mark at the start, as Windows Notepad writes one, is
// not part of the first piece; anywhere else, and a UTF-16 mark, is text.
TEST(PieceReaderTest, SkipsAUtf8ByteOrderMarkAtTheStartOnly) {
  ScratchDirectory directory;
  struct MarkCase {
    const char* what;
    std::string file;
    data::ByteOrderMark mark;
    std::vector<std::string> pieces;
  };
  const std::string bom = "\xEF\xBB\xBF";
  const MarkCase cases[] = {
      {"a mark before the first line",
       bom + "Ann 1 40\r\nBob 1 3\r\n",
       data::ByteOrderMark::kUtf8,
       {"Ann 1 40\n", "Bob 1 3\n"}},
      {"a mark and nothing else", bom, data::ByteOrderMark::kUtf8, {}},
      {"a mark in the middle stays",
       "a\n" + bom + "b\n",
       data::ByteOrderMark::kNone,
       {"a\n", bom + "b\n"}},
      {"two bytes of a mark are text", "\xEF\xBB", data::ByteOrderMark::kNone, {"\xEF\xBB"}},
      {"UTF-16 is named, not skipped",
       std::string("\xFF\xFEq\0", 4),
       data::ByteOrderMark::kUtf16LittleEndian,
       {std::string("\xFF\xFEq\0", 4)}},
      {"UTF-16 big-endian",
       std::string("\xFE\xFF\0q", 4),
       data::ByteOrderMark::kUtf16BigEndian,
       {std::string("\xFE\xFF\0q", 4)}},
  };
  for (const MarkCase& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFile("pieces.txt", c.file);
    data::PieceReader* reader = new data::PieceReader;
    ASSERT_TRUE(data::OpenPieces(reader, "pieces.txt"));
    EXPECT_EQ(reader->mark, c.mark);
    std::vector<std::string> pieces;
    char piece[512];
    for (long length; (length = data::NextPiece(reader, piece, sizeof piece)) >= 0;)
      pieces.push_back(std::string(piece, size_t(length)));
    data::ClosePieces(reader);
    delete reader;
    EXPECT_EQ(pieces, c.pieces);
  }
}

}  // namespace
