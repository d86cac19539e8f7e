// A zlib stream of runs: deflate (RFC 1951) for pictures of long runs of
// one byte and rows much like the row above, faster than a general
// compressor because it looks for nothing else.
//
// Kept beside zlib and libdeflate because it beats both on the pictures it
// is for (bench/deflate_bench.cpp: the PNG encoder's data of the explorers'
// pictures at 1600 x 1000, n = 10, 1000, 15000, m = 2 and 7500; medians of
// 7 interleaved runs on one core, instructions by callgrind):
//
//                        time         instructions   bytes
//   run deflate          0.42-1.6 ms  6.9-20 M       11.7-112 k
//   zlib Z_RLE, 1 and 6  1.7x-2.2x    2.9x-3.8x      +1 % to +51 %
//   libdeflate 1         1.4x-4.1x    2.0x-2.6x      +4 % to +62 %
//   libdeflate 6         2.6x-4.7x    4.0x-4.6x      -9 % to +34 %
//
// The one library that makes fewer bytes on some pictures, libdeflate 6
// (on five of the twelve, by 9 % at most), takes at least 2.6 times as
// long on them; on the densest pictures (n = 1000) libdeflate 1 comes
// within 1.4x of its time, with 10-15 % more bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace cirvel::graphics::encode {

// Compresses the data as rows of `row` bytes: at each byte, the longer of
// a run of three to 258 bytes equal to the one before (a match one byte
// back) and a copy of twelve to 258 bytes of the row above (a match one row
// back), the run on a tie; otherwise the byte as a literal. Each block of
// symbols is Huffman coded with codes built for it. The result is a zlib
// stream (RFC 1950) any inflater reads. A row of 0 or 1 byte, or of more
// than deflate's 32 KiB window, looks for runs alone.
//
// Data of many rows is compressed in parts of some hundred kilobytes of
// whole rows side by side (ForEachPart): the matches of a part may copy the
// row above from the part before, each part's blocks end on a whole byte
// with an empty stored block, and the checksums of the parts are combined.
// The parts follow from the size alone, so the stream does not depend on
// the threads.
//
// Cost: O(size) for the matches, found a word at a time, and O(symbols)
// for the codes, spread over the threads; the buffers are kept from call to
// call.
class RunDeflater {
 public:
  // Appends the zlib stream of data[0 .. size) to `out`.
  void Compress(const std::uint8_t* data, std::size_t size, std::size_t row,
                std::vector<std::uint8_t>& out);

 private:
  struct Part {
    // Literal bytes as themselves, runs as 256 + (length - 3), copies of
    // the row above as 512 + (length - 3).
    std::vector<std::uint16_t> symbols;
    std::vector<std::uint8_t> bytes;  // its blocks
    unsigned long check = 0;          // Adler-32 of its data
    std::size_t length = 0;
  };
  std::vector<Part> parts_;
};

}  // namespace cirvel::graphics::encode
