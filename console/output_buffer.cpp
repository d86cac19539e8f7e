#include "output_buffer.h"

#include <cstring>

namespace cirvel {

void OutputBuffer::SetCoalescing(bool on) {
  coalescing_ = on;
  if (!on) EndRow();
}

void OutputBuffer::Clear() {
  length_ = 0;
  EndRow();
}

void OutputBuffer::Put(std::string_view bytes) {
  std::memcpy(bytes_ + length_, bytes.data(), bytes.size());
  length_ += bytes.size();
}

void OutputBuffer::StartRow() {
  in_row_ = coalescing_;
  row_start_ = length_;
  image_ = cursor_ = 0;
}

bool OutputBuffer::IsPlainText(std::string_view text) {
  for (char c : text)
    if (c < 0x20 || c > 0x7e) return false;
  return true;
}

void OutputBuffer::Append(std::string_view bytes) {
  EndRow();
  Put(bytes);
}

void OutputBuffer::AppendText(std::string_view text, int columns) {
  if (!in_row_ || !IsPlainText(text) || cursor_ + text.size() > static_cast<std::size_t>(columns)) {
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

void OutputBuffer::AppendCarriageReturn() {
  if (!in_row_) {
    // The row's earlier text is the terminal's already: a new image starts
    // over it from the first column.
    Put("\r");
    StartRow();
    return;
  }
  if (cursor_ == 0) return;
  length_ = row_start_ + image_;
  Put("\r");
  cursor_ = 0;
}

void OutputBuffer::AppendAndStartRow(std::string_view bytes) {
  // The cursor leaves the row, so returning into its image is not needed.
  if (in_row_) length_ = row_start_ + image_;
  Append(bytes);
  StartRow();
}

void OutputBuffer::AppendPenChange(std::string_view bytes) {
  bool row_untouched = in_row_ && image_ == 0;
  Append(bytes);
  if (row_untouched) StartRow();
}

}  // namespace cirvel
