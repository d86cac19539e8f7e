#include "graphics/encode/run_deflate.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <initializer_list>

#include "graphics/core/parallel_parts.h"

namespace cirvel::graphics::encode {

namespace {

constexpr int MinRun = 3, MaxRun = 258;
// A copy of the row above costs about 16 bits more than a run, the
// distance's extra bits and a rarer length code: a dozen bytes or more
// pay for it where the picture's lines cross.
constexpr std::size_t MinCopy = 12;
constexpr int EndOfBlock = 256;
constexpr int LiteralLengthCodes = 286, CodeLengthCodes = 19;
constexpr int MaxCodeBits = 15, MaxCodeLengthBits = 7;
// Symbols per block: each block's codes follow the picture's colours on
// its rows, and a header costs some tens of bytes.
constexpr std::size_t BlockSymbols = 1 << 15;
// Bytes of a part compressed on its own: a large picture's rows are
// compressed in parts side by side (ForEachPart), each costing an empty
// block of five bytes and the codes of blocks of its own.
constexpr std::size_t PartBytes = 1 << 18;

// The length codes 257 .. 285: their first length and extra bits.
constexpr std::array<int, 29> LengthBase = {3,  4,  5,  6,   7,   8,   9,   10,  11, 13,
                                            15, 17, 19, 23,  27,  31,  35,  43,  51, 59,
                                            67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr std::array<int, 29> LengthExtra = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                             2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
// The distance codes 0 .. 29: their first distance and extra bits.
constexpr std::array<int, 30> DistanceBase = {
    1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,   65,    97,    129,
    193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr int MaxDistance = 32768;
// The order in which the code lengths' own code lengths are sent.
constexpr std::array<int, CodeLengthCodes> CodeLengthOrder = {16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                                              11, 4,  12, 3, 13, 2, 14, 1, 15};

struct LengthCode {
  std::uint16_t code;
  std::uint8_t extra_bits;
  std::uint8_t extra;
};

// Length 3 .. 258 to its code and extra bits.
const std::array<LengthCode, MaxRun + 1>& LengthCodes() {
  static const std::array<LengthCode, MaxRun + 1> table = [] {
    std::array<LengthCode, MaxRun + 1> t{};
    for (int length = MinRun; length <= MaxRun; ++length) {
      int i = 28;
      while (LengthBase[static_cast<std::size_t>(i)] > length) --i;
      t[static_cast<std::size_t>(length)] = {
          static_cast<std::uint16_t>(257 + i),
          static_cast<std::uint8_t>(LengthExtra[static_cast<std::size_t>(i)]),
          static_cast<std::uint8_t>(length - LengthBase[static_cast<std::size_t>(i)])};
    }
    return t;
  }();
  return table;
}

// Huffman code lengths for `count` symbols of the given frequencies, none
// longer than `limit`; unused symbols get 0. At least two symbols get a
// code, as every inflater accepts. Over the limit, the frequencies are
// halved (a used symbol stays used) until the code fits: the rare symbols
// that make a code deep cost little either way.
void CodeLengths(const std::uint32_t* frequencies, int count, int limit, std::uint8_t* lengths) {
  std::vector<std::uint32_t> weight(frequencies, frequencies + count);
  int used = 0;
  for (int s = 0; s < count; ++s) used += weight[static_cast<std::size_t>(s)] != 0;
  for (int s = 0; s < count && used < 2; ++s)
    if (weight[static_cast<std::size_t>(s)] == 0) weight[static_cast<std::size_t>(s)] = 1, ++used;
  std::vector<int> leaves;
  std::vector<std::uint64_t> node_weight;
  std::vector<int> parent;
  for (;;) {
    leaves.clear();
    for (int s = 0; s < count; ++s)
      if (weight[static_cast<std::size_t>(s)] != 0) leaves.push_back(s);
    std::stable_sort(leaves.begin(), leaves.end(), [&](int a, int b) {
      return weight[static_cast<std::size_t>(a)] < weight[static_cast<std::size_t>(b)];
    });
    // Two queues: the leaves by weight, and the inner nodes, which are made
    // in order of weight. Nodes 0 .. n - 1 are the leaves.
    const int n = static_cast<int>(leaves.size());
    node_weight.assign(static_cast<std::size_t>(2 * n - 1), 0);
    parent.assign(static_cast<std::size_t>(2 * n - 1), -1);
    for (int i = 0; i < n; ++i)
      node_weight[static_cast<std::size_t>(i)] =
          weight[static_cast<std::size_t>(leaves[static_cast<std::size_t>(i)])];
    int next_leaf = 0, next_inner = n;
    for (int made = n; made < 2 * n - 1; ++made) {
      int pair[2];
      for (int& pick : pair) {
        const bool leaf = next_leaf < n && (next_inner >= made ||
                                            node_weight[static_cast<std::size_t>(next_leaf)] <=
                                                node_weight[static_cast<std::size_t>(next_inner)]);
        pick = leaf ? next_leaf++ : next_inner++;
      }
      node_weight[static_cast<std::size_t>(made)] = node_weight[static_cast<std::size_t>(pair[0])] +
                                                    node_weight[static_cast<std::size_t>(pair[1])];
      parent[static_cast<std::size_t>(pair[0])] = parent[static_cast<std::size_t>(pair[1])] = made;
    }
    // Depths from the root (the last node made) down.
    std::vector<int> depth(static_cast<std::size_t>(2 * n - 1), 0);
    int deepest = 0;
    for (int i = 2 * n - 3; i >= 0; --i) {
      depth[static_cast<std::size_t>(i)] =
          depth[static_cast<std::size_t>(parent[static_cast<std::size_t>(i)])] + 1;
      if (i < n) deepest = std::max(deepest, depth[static_cast<std::size_t>(i)]);
    }
    if (deepest <= limit) {
      std::fill(lengths, lengths + count, std::uint8_t{0});
      for (int i = 0; i < n; ++i)
        lengths[leaves[static_cast<std::size_t>(i)]] =
            static_cast<std::uint8_t>(depth[static_cast<std::size_t>(i)]);
      return;
    }
    for (std::uint32_t& w : weight)
      if (w != 0) w = std::max<std::uint32_t>(1, w / 2);
  }
}

// The canonical codes of the lengths (RFC 1951, 3.2.2), bit-reversed, since
// deflate sends a code's first bit first into the low end of each byte.
void CanonicalCodes(const std::uint8_t* lengths, int count, std::uint16_t* codes) {
  int per_length[MaxCodeBits + 1] = {};
  for (int s = 0; s < count; ++s) ++per_length[lengths[s]];
  per_length[0] = 0;
  int next[MaxCodeBits + 1] = {};
  for (int bits = 1, code = 0; bits <= MaxCodeBits; ++bits) {
    code = (code + per_length[bits - 1]) << 1;
    next[bits] = code;
  }
  for (int s = 0; s < count; ++s) {
    const int bits = lengths[s];
    if (bits == 0) continue;
    unsigned code = static_cast<unsigned>(next[bits]++), reversed = 0;
    for (int b = 0; b < bits; ++b, code >>= 1) reversed = reversed << 1 | (code & 1);
    codes[s] = static_cast<std::uint16_t>(reversed);
  }
}

// Bits into bytes, the first bit into the lowest place, into a buffer
// made large enough beforehand.
class BitWriter {
 public:
  explicit BitWriter(std::uint8_t* out) : out_(out) {}
  void Put(std::uint32_t bits, int count) {
    held_ |= static_cast<std::uint64_t>(bits) << held_count_;
    held_count_ += count;
    if (held_count_ >= 32) {
      out_[0] = static_cast<std::uint8_t>(held_);
      out_[1] = static_cast<std::uint8_t>(held_ >> 8);
      out_[2] = static_cast<std::uint8_t>(held_ >> 16);
      out_[3] = static_cast<std::uint8_t>(held_ >> 24);
      out_ += 4;
      held_ >>= 32;
      held_count_ -= 32;
    }
  }
  // Out to the last whole byte, padded with zero bits; returns the end.
  std::uint8_t* Finish() {
    for (; held_count_ > 0; held_count_ -= 8, held_ >>= 8)
      *out_++ = static_cast<std::uint8_t>(held_);
    held_count_ = 0;
    return out_;
  }

 private:
  std::uint8_t* out_;
  std::uint64_t held_ = 0;
  int held_count_ = 0;
};

// The code lengths of both codes as deflate sends them: runs of a repeated
// length as 16 (3 .. 6 more), of zeros as 17 (3 .. 10) and 18 (11 .. 138),
// each with its extra bits' value.
struct CodeLengthSymbol {
  std::uint8_t symbol, extra;
};

void RunLengthCode(const std::uint8_t* lengths, int count, std::vector<CodeLengthSymbol>& out) {
  out.clear();
  for (int i = 0; i < count;) {
    const std::uint8_t length = lengths[i];
    int run = 1;
    while (i + run < count && lengths[i + run] == length) ++run;
    i += run;
    if (length == 0) {
      while (run >= 11) {
        const int part = std::min(run, 138);
        out.push_back({18, static_cast<std::uint8_t>(part - 11)});
        run -= part;
      }
      if (run >= 3) {
        out.push_back({17, static_cast<std::uint8_t>(run - 3)});
        run = 0;
      }
    } else {
      out.push_back({length, 0});
      --run;
      while (run >= 3) {
        const int part = std::min(run, 6);
        out.push_back({16, static_cast<std::uint8_t>(part - 3)});
        run -= part;
      }
    }
    for (; run > 0; --run) out.push_back({length, 0});
  }
}

std::uint64_t Word(const std::uint8_t* bytes) {
  std::uint64_t word;
  std::memcpy(&word, bytes, sizeof word);
  return word;
}

// How many of data[at ..) up to `limit` bytes equal `value`.
std::size_t RunOf(const std::uint8_t* data, std::size_t at, std::size_t limit, std::uint8_t value) {
  const std::uint64_t same = 0x0101010101010101u * value;
  std::size_t run = 0;
  while (run + 8 <= limit && Word(data + at + run) == same) run += 8;
  while (run < limit && data[at + run] == value) ++run;
  return run;
}

// A match's distance: 1 for a run, or the row's length for a copy of the
// row above, as its code, extra bits and their value.
struct Distance {
  int code = 0, extra_bits = 0, extra = 0;
};

Distance DistanceOf(std::size_t distance) {
  Distance d;
  while (d.code + 1 < static_cast<int>(DistanceBase.size()) &&
         DistanceBase[static_cast<std::size_t>(d.code + 1)] <= static_cast<int>(distance))
    ++d.code;
  d.extra_bits = d.code < 4 ? 0 : d.code / 2 - 1;
  d.extra = static_cast<int>(distance) - DistanceBase[static_cast<std::size_t>(d.code)];
  return d;
}

// How many of a[0 ..) and b[0 ..), up to `limit`, are equal from the start.
std::size_t MatchOf(const std::uint8_t* a, const std::uint8_t* b, std::size_t limit) {
  std::size_t match = 0;
  while (match + 8 <= limit && Word(a + match) == Word(b + match)) match += 8;
  while (match < limit && a[match] == b[match]) ++match;
  return match;
}

void WriteBlock(const std::uint16_t* symbols, std::size_t count, const Distance& above, bool last,
                BitWriter& bits) {
  const auto& length_codes = LengthCodes();
  std::uint32_t frequencies[LiteralLengthCodes] = {};
  for (std::size_t i = 0; i < count; ++i) {
    const unsigned s = symbols[i];
    ++frequencies[s < 256 ? s : length_codes[(s - 256) % 256 + MinRun].code];
  }
  frequencies[EndOfBlock] = 1;
  std::uint8_t lengths[LiteralLengthCodes + 2] = {};
  CodeLengths(frequencies, LiteralLengthCodes, MaxCodeBits, lengths);
  int literal_codes = LiteralLengthCodes;
  while (literal_codes > 257 && lengths[literal_codes - 1] == 0) --literal_codes;
  // Only distance 1 and the row's length are used: a one-bit code each, 0
  // and 1. When the row's length is 1 too, a second code of one bit keeps
  // the code complete, which every inflater takes.
  const int distance_codes = std::max(2, above.code + 1);
  std::uint8_t all_lengths[LiteralLengthCodes + 30] = {};
  std::memcpy(all_lengths, lengths, static_cast<std::size_t>(literal_codes));
  all_lengths[literal_codes] = 1;
  all_lengths[literal_codes + std::max(1, above.code)] = 1;

  std::vector<CodeLengthSymbol> sent;
  RunLengthCode(all_lengths, literal_codes + distance_codes, sent);
  std::uint32_t length_frequencies[CodeLengthCodes] = {};
  for (const CodeLengthSymbol& s : sent) ++length_frequencies[s.symbol];
  std::uint8_t length_lengths[CodeLengthCodes];
  CodeLengths(length_frequencies, CodeLengthCodes, MaxCodeLengthBits, length_lengths);
  std::uint16_t length_codes_of[CodeLengthCodes] = {};
  CanonicalCodes(length_lengths, CodeLengthCodes, length_codes_of);
  int order_count = CodeLengthCodes;
  while (order_count > 4 &&
         length_lengths[CodeLengthOrder[static_cast<std::size_t>(order_count - 1)]] == 0)
    --order_count;

  bits.Put(last ? 1 : 0, 1);
  bits.Put(2, 2);  // dynamic Huffman codes
  bits.Put(static_cast<std::uint32_t>(literal_codes - 257), 5);
  bits.Put(static_cast<std::uint32_t>(distance_codes - 1), 5);
  bits.Put(static_cast<std::uint32_t>(order_count - 4), 4);
  for (int i = 0; i < order_count; ++i)
    bits.Put(length_lengths[CodeLengthOrder[static_cast<std::size_t>(i)]], 3);
  for (const CodeLengthSymbol& s : sent) {
    bits.Put(length_codes_of[s.symbol], length_lengths[s.symbol]);
    if (s.symbol == 16) bits.Put(s.extra, 2);
    if (s.symbol == 17) bits.Put(s.extra, 3);
    if (s.symbol == 18) bits.Put(s.extra, 7);
  }

  std::uint16_t codes[LiteralLengthCodes] = {};
  CanonicalCodes(lengths, LiteralLengthCodes, codes);
  for (std::size_t i = 0; i < count; ++i) {
    const unsigned s = symbols[i];
    if (s < 256) {
      bits.Put(codes[s], lengths[s]);
      continue;
    }
    const LengthCode& run = length_codes[(s - 256) % 256 + MinRun];
    bits.Put(codes[run.code], lengths[run.code]);
    if (s < 512) {
      // Then distance 1, the one-bit code 0: a zero bit above the extra bits.
      bits.Put(run.extra, run.extra_bits + 1);
    } else {
      // Then the row's length, the one-bit code 1, and its extra bits.
      bits.Put(run.extra | 1u << run.extra_bits |
                   static_cast<std::uint32_t>(above.extra) << (run.extra_bits + 1),
               run.extra_bits + 1 + above.extra_bits);
    }
  }
  bits.Put(codes[EndOfBlock], lengths[EndOfBlock]);
}

}  // namespace

namespace {

// The symbols of data[begin .. end), whose matches may reach back before
// `begin` (an inflater has those bytes already) but not past `end`.
std::uint16_t* FindSymbols(const std::uint8_t* data, std::size_t begin, std::size_t end,
                           std::size_t row, std::uint16_t* symbol) {
  std::size_t at = begin;
  if (at == 0 && end > 0) *symbol++ = data[at++];
  while (at < end) {
    if constexpr (std::endian::native == std::endian::little) {
      // Where lines crowd, matches are rare and a byte-by-byte test would
      // mispredict at every other byte: six positions are tested at once
      // for runs, a byte of x being zero where the byte equals the one
      // before it, of y where the next two do too, and z marking y's zero
      // bytes exactly. A copy of the row above is worth its longer code
      // only when long, so it is looked for where eight bytes match.
      constexpr std::uint64_t Low7 = 0x7F7F7F7F7F7F7F7Fu, SixPositions = 0x0000808080808080u;
      bool match_found = false;
      while (at + 9 <= end) {
        const std::uint64_t word = Word(data + at);
        if (row != 0 && at >= row && word == Word(data + at - row)) {
          match_found = true;
          break;
        }
        const std::uint64_t x = word ^ Word(data + at - 1);
        const std::uint64_t y = x | x >> 8 | x >> 16;
        const std::uint64_t z = ~(((y & Low7) + Low7) | y | Low7) & SixPositions;
        const int literals = z == 0 ? 6 : std::countr_zero(z) / 8;
        for (int i = 0; i < literals; ++i) symbol[i] = data[at + static_cast<std::size_t>(i)];
        symbol += literals;
        at += static_cast<std::size_t>(literals);
        if (z != 0) {
          match_found = true;
          break;
        }
      }
      if (!match_found && at >= end) break;
    }
    const std::size_t limit = std::min<std::size_t>(MaxRun, end - at);
    const std::uint8_t before = data[at - 1];
    const std::size_t run =
        limit >= MinRun && data[at] == before && data[at + 1] == before && data[at + 2] == before
            ? MinRun + RunOf(data, at + MinRun, limit - MinRun, before)
            : 0;
    const std::size_t copy =
        row != 0 && at >= row && limit >= MinRun ? MatchOf(data + at, data + at - row, limit) : 0;
    if (run >= MinRun && run >= copy) {
      *symbol++ = static_cast<std::uint16_t>(256 + run - MinRun);
      at += run;
    } else if (copy >= MinCopy) {
      *symbol++ = static_cast<std::uint16_t>(512 + copy - MinRun);
      at += copy;
    } else {
      *symbol++ = data[at++];
    }
  }
  return symbol;
}

// At most 34 bits a symbol (a 15-bit code, 5 extra bits, the distance's
// bit and 13 extra bits), a header of at most some hundred bytes a block,
// and the empty block that ends a part.
std::size_t MostBytesOf(std::size_t symbols) {
  return 5 * symbols + (symbols / BlockSymbols + 1) * 512 + 8;
}

// The blocks of the symbols, the last one final when `last`; otherwise
// followed by an empty stored block, which brings the stream to a whole
// byte, so that the next part's blocks can follow byte for byte.
std::uint8_t* WriteBlocks(const std::uint16_t* symbols, std::size_t count, std::size_t row,
                          bool last, std::uint8_t* out) {
  BitWriter bits(out);
  std::size_t first = 0;
  do {
    const std::size_t block = std::min(BlockSymbols, count - first);
    WriteBlock(symbols + first, block, DistanceOf(row), last && first + block == count, bits);
    first += block;
  } while (first < count);
  if (last) return bits.Finish();
  bits.Put(0, 3);  // not final, stored
  std::uint8_t* end = bits.Finish();
  for (const int byte : {0x00, 0x00, 0xFF, 0xFF}) *end++ = static_cast<std::uint8_t>(byte);
  return end;
}

}  // namespace

void RunDeflater::Compress(const std::uint8_t* data, std::size_t size, std::size_t row,
                           std::vector<std::uint8_t>& out) {
  if (row <= 1 || row > MaxDistance) row = 0;
  // Parts of whole rows, as many as the size gives whatever the threads,
  // so that the stream of a picture is always the same.
  const std::size_t rows_per_part =
      row == 0 ? 0 : std::max<std::size_t>(1, (PartBytes + row - 1) / row);
  const std::size_t parts =
      row == 0 || size < 2 * PartBytes ? 1 : (size / row + rows_per_part - 1) / rows_per_part;
  if (parts_.size() < parts) parts_.resize(parts);
  core::ForEachPart(static_cast<int>(parts), [&](int k) {
    Part& part = parts_[static_cast<std::size_t>(k)];
    const std::size_t begin = parts == 1 ? 0 : static_cast<std::size_t>(k) * rows_per_part * row;
    const std::size_t end =
        parts == 1 || static_cast<std::size_t>(k) + 1 == parts ? size : begin + rows_per_part * row;
    part.symbols.resize(end - begin + 1);
    const std::size_t count = static_cast<std::size_t>(
        FindSymbols(data, begin, end, row, part.symbols.data()) - part.symbols.data());
    part.bytes.resize(MostBytesOf(count));
    const bool last = static_cast<std::size_t>(k) + 1 == parts;
    part.bytes.resize(static_cast<std::size_t>(
        WriteBlocks(part.symbols.data(), count, row, last, part.bytes.data()) - part.bytes.data()));
    part.check = adler32(adler32(0L, Z_NULL, 0), data + begin, static_cast<uInt>(end - begin));
    part.length = end - begin;
  });
  out.push_back(0x78);  // a 32 KiB window,
  out.push_back(0x01);  // the default level, and the check that makes these a multiple of 31
  uLong check = adler32(0L, Z_NULL, 0);
  for (std::size_t k = 0; k < parts; ++k) {
    const Part& part = parts_[k];
    out.insert(out.end(), part.bytes.begin(), part.bytes.end());
    check =
        k == 0 ? part.check : adler32_combine(check, part.check, static_cast<z_off_t>(part.length));
  }
  for (int shift : {24, 16, 8, 0}) out.push_back(static_cast<std::uint8_t>(check >> shift));
}

}  // namespace cirvel::graphics::encode
