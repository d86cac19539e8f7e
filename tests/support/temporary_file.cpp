/*
 * Creates the file when constructed, closes it at once and keeps only its path, by which the
 * destructor removes it.
 */
#include "tests/support/temporary_file.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <utility>

namespace cirvel::test {

TemporaryFile::TemporaryFile(std::string_view stem, std::string_view suffix) {
  const char* directory = std::getenv("TMPDIR");
  std::string path = directory != nullptr && *directory != '\0' ? directory : "/tmp";
  path += "/";
  path += stem;
  path += "-XXXXXX";
  path += suffix;
  // Overwrites the six X's inside `path` itself; the length, 4 for ".txt", tells it where they
  // end.
  int fd = ::mkstemps(path.data(), static_cast<int>(suffix.size()));
  if (fd < 0) {
    std::perror(path.c_str());
    std::abort();
  }
  ::close(fd);
  path_ = std::move(path);
}

// The result is ignored, so a file already gone is no failure.
TemporaryFile::~TemporaryFile() { std::remove(path_.c_str()); }

}  // namespace cirvel::test
