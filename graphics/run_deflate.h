// A zlib stream of runs: deflate (RFC 1951) for pictures of long runs of
// one byte, faster than a general compressor because it looks for nothing
// else.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace cirvel::graph {

// Compresses the way zlib's run-length strategy does: every run of three
// or more bytes equal to the byte before them is a match one byte back, of
// at most 258 bytes, every other byte a literal. Each block of symbols is
// Huffman coded with codes built for it. The result is a zlib stream
// (RFC 1950) any inflater reads.
//
// Cost: O(size) for the runs, found a word at a time, and O(symbols) for
// the codes; the buffers are kept from call to call.
class RunDeflater {
 public:
  // Appends the zlib stream of data[0 .. size) to `out`.
  void Compress(const std::uint8_t* data, std::size_t size, std::vector<std::uint8_t>& out);

 private:
  // Literal bytes as themselves, runs as 256 + (length - 3).
  std::vector<std::uint16_t> symbols_;
};

}  // namespace cirvel::graph
