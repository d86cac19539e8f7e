// The terminal console's output bytes, waiting to be written.
//
// With coalescing on, a line that a return to its start rewrites before the
// bytes are written is kept as what it finally shows: a progress line
// rewritten a thousand times between two flushes is sent once. The line is
// held as its image, the overlay of every text written onto it since its
// start, followed, when the cursor stands inside the image, by a return to
// the line's start and the image's first columns again. Written at the
// start of the line, these bytes leave the line and the cursor exactly as
// the full stream would have left them; a shorter rewrite leaves the tail
// of a longer one visible, as on the terminal. A line longer than the
// terminal is wide wraps onto the rows below, the same way each time, and
// its return goes back up over them.
//
// The image covers only plain text of one column per byte, in one pen, in
// rows of one width. Anything else (a colour change after text, a cursor
// move, a control character, another width) is appended as it is and ends
// the image, so the buffer always holds bytes that show exactly what the
// full stream shows. With coalescing off every byte is kept as given.
#pragma once

#include <cstring>
#include <string_view>

namespace cirvel::vt {

class OutputBuffer {
 public:
  static constexpr std::size_t Capacity = 1 << 16;
  // What any one append may add beyond its own bytes: the return that goes
  // back into the image, a carriage return and a cursor-up.
  static constexpr std::size_t Overhead = 16;

  explicit OutputBuffer(bool coalescing = false) : coalescing_(coalescing) {}
  void SetCoalescing(bool on);

  const char* Data() const { return bytes_; }
  std::size_t Size() const { return length_; }
  // True when `bytes` more would fit, whatever kind they are.
  bool HasRoomFor(std::size_t bytes) const { return length_ + bytes + Overhead <= Capacity; }
  // Empties the buffer, after its bytes were written out. The row under the
  // cursor is then the terminal's, no longer the buffer's.
  void Clear();

  // What appended bytes are to the row under the cursor: each kind is one
  // of the appends below.
  // PlainText is Text its caller has already found to be printable ASCII.
  enum class Piece { Bytes, Text, PlainText, LineReturn, RowStart, PenChange };
  // `columns`: the rows' width for Text and LineReturn (0: not known).
  void Append(std::string_view bytes, Piece piece, int columns);

  // Bytes of any kind.
  void Append(std::string_view bytes);
  // Text at the cursor, in rows `columns` wide (0: the width is not known).
  void AppendText(std::string_view text, int columns) {
    AppendText(text, columns, in_row_ && IsPlainText(text));
  }
  // Text known to be printable ASCII.
  void AppendPlainText(std::string_view text, int columns) { AppendText(text, columns, true); }
  // The cursor back to the start of its line: `bytes` do it from where the
  // cursor stands, in rows `columns` wide (0: the width is not known).
  void AppendLineReturn(std::string_view bytes, int columns);
  // Bytes after which the cursor stands at the first column of a row that
  // nothing in the buffer has written yet: a line end, a cleared screen.
  void AppendAndStartRow(std::string_view bytes);
  // A change of colours: the start of a row's image if nothing has been
  // written on the row yet.
  void AppendPenChange(std::string_view bytes);

 private:
  void AppendText(std::string_view text, int columns, bool plain);
  void Put(std::string_view bytes);
  void StartRow();
  void EndRow() { in_row_ = false; }
  static bool IsPlainText(std::string_view text);
  // The row of the image, from 0, that the cursor stands on `offset`
  // columns after the line's start.
  std::size_t RowOf(std::size_t offset) const;

  bool coalescing_;
  char bytes_[Capacity];
  std::size_t length_ = 0;
  // The line image, while in_row_: bytes_[row_start_ .. row_start_ +
  // image_) shows the line's first image_ columns, wrapped in rows of
  // columns_; the cursor stands after column cursor_ (cursor_ <= image_).
  // When cursor_ < image_, the return to the line's start and the first
  // cursor_ columns follow the image.
  bool in_row_ = false;
  std::size_t row_start_ = 0;
  std::size_t image_ = 0;
  std::size_t cursor_ = 0;
  int columns_ = 0;
};

inline void OutputBuffer::Append(std::string_view bytes, Piece piece, int columns) {
  switch (piece) {
    case Piece::Bytes: Append(bytes); break;
    case Piece::Text: AppendText(bytes, columns); break;
    case Piece::PlainText: AppendPlainText(bytes, columns); break;
    case Piece::LineReturn: AppendLineReturn(bytes, columns); break;
    case Piece::RowStart: AppendAndStartRow(bytes); break;
    case Piece::PenChange: AppendPenChange(bytes); break;
  }
}

inline void OutputBuffer::Put(std::string_view bytes) {
  char* to = bytes_ + length_;
  const char* from = bytes.data();
  const std::size_t size = bytes.size();
  // Most appends are a line or less: copied as two overlapping words or
  // vectors, without the call a copy of unknown length costs.
  if (size >= 16 && size <= 32) {
    std::memcpy(to, from, 16);
    std::memcpy(to + size - 16, from + size - 16, 16);
  } else if (size >= 8 && size < 16) {
    std::memcpy(to, from, 8);
    std::memcpy(to + size - 8, from + size - 8, 8);
  } else {
    std::memcpy(to, from, size);
  }
  length_ += size;
}

}  // namespace cirvel::vt
