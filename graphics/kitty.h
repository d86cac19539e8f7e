// kitty's graphics protocol: a PNG file sent in base64 pieces, or left in
// shared memory for a terminal on this machine, shown over whole cells, and
// the deletion of the images sent.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "graphics_hooks.h"

namespace cirvel::graph {

// How the image file reaches the terminal: inside the escape sequences, or
// in a POSIX shared-memory object that the terminal reads and removes,
// which only a terminal on this machine, run by this user, can.
enum class KittyMedium { Direct, SharedMemory };

// Shared memory when the terminal proves it reads it: it is asked to read a
// small object and answers OK only when it could (over ssh, say, it cannot
// find it). The query ends with a request for the device attributes, which
// every terminal answers, so a terminal that ignores it costs no timeout.
KittyMedium KittyMediumOf(TerminalAccess& terminal);

// An image of `across` x `down` cells at the cursor.
// kitty takes the base64 text in pieces of at most 4096 characters, each
// but the last marked m=1; only the first carries the image's keys, and
// q=2 keeps the terminal from answering into the key input.
void AppendKittyImage(const std::vector<std::uint8_t>& png_file, int across, int down,
                      std::string& out);

// The same image in a new shared-memory object, named in one sequence; the
// terminal removes the object once it has read it. False, with nothing
// appended, when no object can be made.
bool AppendKittySharedImage(const std::vector<std::uint8_t>& png_file, int across, int down,
                            std::string& out);

// kitty keeps every image sent until it is deleted.
constexpr std::string_view KittyDeleteImages = "\x1b_Ga=d,d=A\x1b\\";

}  // namespace cirvel::graph
