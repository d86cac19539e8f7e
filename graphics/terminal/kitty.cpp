#include "graphics/terminal/kitty.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>

#include "console/decimal_text.h"
#include "console/graphics_hooks.h"
#include "graphics/encode/base64.h"
#include "graphics/terminal/answers.h"

namespace cirvel::graphics::terminal {

namespace {

// A name no other process uses: this process's id and a count.
std::string SharedMemoryName() {
  static unsigned made = 0;
  return "/cirvel-" + std::to_string(::getpid()) + "-" + std::to_string(made++);
}

// A new object holding `size` bytes, readable by this user alone; false,
// with no object left, when it cannot be made.
bool PutInSharedMemory(const std::string& name, const std::uint8_t* bytes, std::size_t size) {
  const int fd = ::shm_open(name.c_str(), O_CREAT | O_EXCL | O_RDWR, 0600);
  if (fd < 0) return false;
  bool written = ::ftruncate(fd, static_cast<off_t>(size)) == 0;
  for (std::size_t done = 0; written && done < size;) {
    const ssize_t n = ::write(fd, bytes + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      written = false;
    } else {
      done += static_cast<std::size_t>(n);
    }
  }
  ::close(fd);
  if (!written) ::shm_unlink(name.c_str());
  return written;
}

void AppendName(std::string& out, const std::string& name) {
  const auto* begin = reinterpret_cast<const std::uint8_t*>(name.data());
  encode::AppendBase64(out, begin, begin + name.size());
}

}  // namespace

KittyMedium KittyMediumOf(console::TerminalAccess& terminal) {
  const std::string name = SharedMemoryName();
  const std::uint8_t black[3] = {0, 0, 0};
  if (!PutInSharedMemory(name, black, sizeof black)) return KittyMedium::Direct;
  // One pixel of 24-bit colour, only checked (a=q), never shown.
  std::string request = "\x1b_Gi=31,s=1,v=1,a=q,t=s,f=24;";
  AppendName(request, name);
  request += "\x1b\\\x1b[c";
  const std::string answer = terminal.Query(
      request, [](std::string_view bytes) { return EndsSequence(bytes, "\x1b[?", 'c'); }, 200);
  // A terminal that read the object removed it; this removes one that did not.
  ::shm_unlink(name.c_str());
  return answer.find("\x1b_Gi=31;OK\x1b\\") != std::string::npos ? KittyMedium::SharedMemory
                                                                 : KittyMedium::Direct;
}

// A terminal that has not read an image this many frames later never will
// in time to show it: the frames after it replace it.
constexpr std::size_t FramesKept = 8;

KittySharedImages::~KittySharedImages() {
  for (const std::string& name : sent_) ::shm_unlink(name.c_str());
}

bool KittySharedImages::Append(const std::vector<std::uint8_t>& file, int across, int down,
                               std::string& out) {
  const std::string name = SharedMemoryName();
  if (!PutInSharedMemory(name, file.data(), file.size())) return false;
  sent_.push_back(name);
  if (sent_.size() > FramesKept) {
    ::shm_unlink(sent_.front().c_str());
    sent_.pop_front();
  }
  out += "\x1b_Ga=T,f=100,t=s,S=";
  console::AppendDecimal(out, static_cast<long>(file.size()));
  out += ",c=";
  console::AppendDecimal(out, across);
  out += ",r=";
  console::AppendDecimal(out, down);
  out += ",q=2;";
  AppendName(out, name);
  out += "\x1b\\";
  return true;
}

void AppendKittyImage(const std::vector<std::uint8_t>& file, int across, int down,
                      std::string& out) {
  constexpr std::size_t Piece = 4096 / 4 * 3;
  const std::uint8_t* data = file.data();
  const std::uint8_t* end = data + file.size();
  out += "\x1b_Ga=T,f=100,c=";
  console::AppendDecimal(out, across);
  out += ",r=";
  console::AppendDecimal(out, down);
  out += ",q=2,";
  do {
    const std::uint8_t* piece_end =
        static_cast<std::size_t>(end - data) > Piece ? data + Piece : end;
    out += piece_end == end ? "m=0;" : "m=1;";
    encode::AppendBase64(out, data, piece_end);
    out += "\x1b\\";
    data = piece_end;
    if (data != end) out += "\x1b_Gq=2,";
  } while (data != end);
}

}  // namespace cirvel::graphics::terminal
