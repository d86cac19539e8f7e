// kitty's graphics protocol: a PNG file sent in base64 pieces, or left in
// shared memory for a terminal on this machine, shown over whole cells, and
// the deletion of the images sent.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace cirvel::console {
class TerminalAccess;
}  // namespace cirvel::console

namespace cirvel::graphics::terminal {

// How the image file reaches the terminal: inside the escape sequences, or
// in a POSIX shared-memory object that the terminal reads and removes,
// which only a terminal on this machine, run by this user, can.
enum class KittyMedium { Direct, SharedMemory };

// Shared memory when the terminal proves it reads it: it is asked to read a
// small object and answers OK only when it could (over ssh, say, it cannot
// find it). The query ends with a request for the device attributes, which
// every terminal answers, so a terminal that ignores it costs no timeout.
KittyMedium KittyMediumOf(console::TerminalAccess& terminal);

// An image of `across` x `down` cells at the cursor.
// kitty takes the base64 text in pieces of at most 4096 characters, each
// but the last marked m=1; only the first carries the image's keys. q=2
// keeps the terminal from answering into the key input, and kitty wants it
// on every piece: without it a later piece gets its OK or error reply.
void AppendKittyImage(const std::vector<std::uint8_t>& png_file, int across, int down,
                      std::string& out);

// Images in shared memory: each in a new object, named in one sequence,
// which the terminal removes once it has read it. An object the terminal
// never read, because it went away first, is removed here: when it is one
// of more than a few frames ago, or when this goes.
class KittySharedImages {
 public:
  KittySharedImages() = default;
  KittySharedImages(const KittySharedImages&) = delete;
  KittySharedImages& operator=(const KittySharedImages&) = delete;
  ~KittySharedImages();

  // The image's sequence; false, with nothing appended, when no object can
  // be made.
  bool Append(const std::vector<std::uint8_t>& png_file, int across, int down, std::string& out);

 private:
  std::deque<std::string> sent_;  // the names of the last frames' objects
};

// kitty keeps every image sent until it is deleted; the deletion is asked
// for without a reply too.
constexpr std::string_view KittyDeleteImages = "\x1b_Ga=d,d=A,q=2\x1b\\";

}  // namespace cirvel::graphics::terminal
