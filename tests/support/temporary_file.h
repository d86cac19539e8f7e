// A file of a name no other test has, in the temporary directory, removed
// again when the test is done with it.
#pragma once

#include <string>
#include <string_view>

namespace cirvel::test {

class TemporaryFile {
 public:
  // An empty file named after `stem` ($TMPDIR or /tmp, stem-XXXXXX, then
  // `suffix`); aborts when none can be made.
  explicit TemporaryFile(std::string_view stem, std::string_view suffix = "");
  ~TemporaryFile();
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace cirvel::test
