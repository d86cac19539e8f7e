#include "vt/output_buffer.h"

#include <cstdio>
#include <cstring>

#include "vt/printable_ascii.h"

namespace cirvel::vt {

void OutputBuffer::SetCoalescing(bool on) {
  coalescing_ = on;
  if (!on) EndRow();
}

void OutputBuffer::Clear() {
  length_ = 0;
  EndRow();
}

void OutputBuffer::StartRow() {
  in_row_ = coalescing_;
  row_start_ = length_;
  image_ = cursor_ = 0;
  columns_ = 0;
}

bool OutputBuffer::IsPlainText(std::string_view text) { return IsPrintableAscii(text); }

void OutputBuffer::Append(std::string_view bytes) {
  EndRow();
  Put(bytes);
}

void OutputBuffer::AppendText(std::string_view text, int columns, bool plain) {
  if (image_ == 0) columns_ = columns;
  if (!in_row_ || !plain || columns <= 0 || columns != columns_) {
    Append(text);
    return;
  }
  char* image = bytes_ + row_start_;
  std::size_t end = cursor_ + text.size();
  if (end >= image_) {
    // The text reaches the image's end or beyond: the image ends with it and
    // the cursor stands there, so the return into the image goes.
    length_ = row_start_ + cursor_;
    Put(text);
    image_ = cursor_ = end;
    return;
  }
  // Inside the image: the columns change under it, and the columns written
  // again after the return grow by the same text.
  std::memcpy(image + cursor_, text.data(), text.size());
  Put(text);
  cursor_ = end;
}

void OutputBuffer::AppendLineReturn(std::string_view bytes, int columns) {
  if (in_row_ && cursor_ == 0) return;
  if (!in_row_ || columns <= 0 || columns != columns_) {
    // The line's earlier text is the terminal's already: a new image starts
    // over it from the first column.
    Put(bytes);
    StartRow();
    return;
  }
  // From the image's end, on the image's last row.
  length_ = row_start_ + image_;
  Put("\r");
  const std::size_t rows_up = RowOf(image_);
  if (rows_up > 0) {
    char up[24];
    const int length = std::snprintf(up, sizeof up, "\x1b[%zuA", rows_up);
    Put(std::string_view(up, static_cast<std::size_t>(length)));
  }
  cursor_ = 0;
}

void OutputBuffer::AppendAndStartRow(std::string_view bytes) {
  // The cursor leaves the row: from the image's last row, returning into
  // the image first is not needed; from a row above it, it is.
  if (in_row_ && RowOf(cursor_) == RowOf(image_)) length_ = row_start_ + image_;
  Append(bytes);
  StartRow();
}

std::size_t OutputBuffer::RowOf(std::size_t offset) const {
  // A full row leaves the cursor in its last column until the next character.
  // A line within its first row, as nearly every line is, needs no division.
  if (columns_ <= 0 || offset <= static_cast<std::size_t>(columns_)) return 0;
  return (offset - 1) / static_cast<std::size_t>(columns_);
}

void OutputBuffer::AppendPenChange(std::string_view bytes) {
  bool row_untouched = in_row_ && image_ == 0;
  Append(bytes);
  if (row_untouched) StartRow();
}

}  // namespace cirvel::vt
