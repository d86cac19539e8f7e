// The PNG encoder's image data compressed by our run deflate, by zlib with
// its run strategy (Z_RLE) and by libdeflate, at levels 1 and 6: time and
// bytes on the explorers' pictures, as the kitty and iTerm2 devices send
// them at 1600 x 1000 pixels (n = 10, 1000, 15000; m = 2 and 7500).
//
// The data compressed is the encoder's own: its PNG of the frame, read
// back through zlib's inflater, each row behind its filter byte. Every
// compressor keeps its state from call to call, as the encoder does.
//
// The instructions of one compression: a run of one benchmark under
// `valgrind --tool=callgrind --toggle-collect='cirvel::graphics::RunDeflater::Compress*'
// --toggle-collect=deflate --toggle-collect=libdeflate_zlib_compress` with
// --benchmark_min_time=0.000001 (one iteration); for the run deflate, half
// the count, as the encoder's drawing of the frame compresses it once more.
#include <benchmark/benchmark.h>
#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "explorer/explorer_state.h"
#include "explorer/explorer_texts.h"
#include "explorer/memory_picture.h"
#include "explorer/pictures.h"
#include "graphics/core/device.h"
#include "graphics/core/memory_device.h"
#include "graphics/core/raster.h"
#include "graphics/encode/png_encoding.h"
#include "graphics/encode/run_deflate.h"
#include "josephus/problem.h"

namespace cirvel {
namespace {

constexpr int Width = 1600, Height = 1000;

explorer::ExplorerState State;
josephus::GraphicsPermutation Arrays;

enum class Picture { Solution, Orbits };

struct ImageData {
  std::vector<std::uint8_t> bytes;
  std::size_t line = 0;  // a row's bytes and its filter byte
};

std::uint32_t BigEndian(const std::uint8_t* at) {
  return static_cast<std::uint32_t>(at[0]) << 24 | static_cast<std::uint32_t>(at[1]) << 16 |
         static_cast<std::uint32_t>(at[2]) << 8 | at[3];
}

// The image data of the PNG file `png`, inflated.
std::vector<std::uint8_t> Inflate(const std::vector<std::uint8_t>& png, std::size_t size) {
  std::vector<std::uint8_t> idat;
  for (std::size_t at = 8; at + 12 <= png.size();) {
    const std::uint32_t length = BigEndian(&png[at]);
    if (std::memcmp(&png[at + 4], "IDAT", 4) == 0)
      idat.insert(idat.end(), png.begin() + static_cast<std::ptrdiff_t>(at + 8),
                  png.begin() + static_cast<std::ptrdiff_t>(at + 8 + length));
    at += 12 + length;
  }
  std::vector<std::uint8_t> data(size);
  uLongf length = static_cast<uLongf>(size);
  if (uncompress(data.data(), &length, idat.data(), static_cast<uLong>(idat.size())) != Z_OK ||
      length != size)
    std::abort();
  return data;
}

// The encoder's image data of the explorer's picture of (n, m, 1), drawn
// once for all the compressors.
const ImageData& FrameData(Picture picture, int n, int m) {
  static std::map<std::tuple<Picture, int, int>, ImageData> drawn;
  const auto key = std::make_tuple(picture, n, m);
  if (const auto found = drawn.find(key); found != drawn.end()) return found->second;
  graphics::core::DeviceInfo info = graphics::core::MemoryDeviceInfo();
  info.width = Width;
  info.height = Height;
  const explorer::ExplorerProgram program =
      picture == Picture::Solution
          ? explorer::ExplorerProgram{explorer::Texts::Cirvel4Title, explorer::DrawSolution}
          : explorer::ExplorerProgram{explorer::Texts::Cirvel5Title, explorer::DrawOrbits};
  const graphics::core::Framebuffer frame =
      explorer::DrawOnMemoryDevice(program, info, n, m, 1, State, Arrays);
  graphics::encode::PngEncoder encoder;
  ImageData& data = drawn[key];
  data.line = Width / 2 + 1;
  data.bytes = Inflate(encoder.Encode(frame, info.palette, Width, Height, Width, Height),
                       data.line * Height);
  return data;
}

enum class Compressor { Run, ZlibRle1, ZlibRle6, Libdeflate1, Libdeflate6 };

void Report(benchmark::State& state, const ImageData& data, std::size_t compressed) {
  state.counters["bytes"] = static_cast<double>(compressed);
  state.counters["input"] = static_cast<double>(data.bytes.size());
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(data.bytes.size()));
}

void BM_Deflate(benchmark::State& state, Compressor compressor, Picture picture, int n, int m) {
  const ImageData& data = FrameData(picture, n, m);
  std::vector<std::uint8_t> out;
  std::size_t compressed = 0;
  switch (compressor) {
    case Compressor::Run: {
      graphics::encode::RunDeflater deflater;
      for (auto _ : state) {
        out.clear();
        deflater.Compress(data.bytes.data(), data.bytes.size(), data.line, out);
        benchmark::DoNotOptimize(out.data());
      }
      compressed = out.size();
      break;
    }
    case Compressor::ZlibRle1:
    case Compressor::ZlibRle6: {
      z_stream stream{};
      const int level = compressor == Compressor::ZlibRle1 ? 1 : 6;
      if (deflateInit2(&stream, level, Z_DEFLATED, 15, 8, Z_RLE) != Z_OK) std::abort();
      out.resize(deflateBound(&stream, static_cast<uLong>(data.bytes.size())));
      for (auto _ : state) {
        deflateReset(&stream);
        stream.next_in = const_cast<Bytef*>(data.bytes.data());
        stream.avail_in = static_cast<uInt>(data.bytes.size());
        stream.next_out = out.data();
        stream.avail_out = static_cast<uInt>(out.size());
        if (deflate(&stream, Z_FINISH) != Z_STREAM_END) std::abort();
        benchmark::DoNotOptimize(out.data());
      }
      compressed = stream.total_out;
      deflateEnd(&stream);
      break;
    }
    case Compressor::Libdeflate1:
    case Compressor::Libdeflate6: {
      auto* const deflater =
          libdeflate_alloc_compressor(compressor == Compressor::Libdeflate1 ? 1 : 6);
      if (deflater == nullptr) std::abort();
      out.resize(libdeflate_zlib_compress_bound(deflater, data.bytes.size()));
      for (auto _ : state) {
        compressed = libdeflate_zlib_compress(deflater, data.bytes.data(), data.bytes.size(),
                                              out.data(), out.size());
        if (compressed == 0) std::abort();
        benchmark::DoNotOptimize(out.data());
      }
      libdeflate_free_compressor(deflater);
      break;
    }
  }
  Report(state, data, compressed);
}

void Register() {
  const std::pair<const char*, Compressor> compressors[] = {
      {"Run", Compressor::Run},
      {"ZlibRle1", Compressor::ZlibRle1},
      {"ZlibRle6", Compressor::ZlibRle6},
      {"Libdeflate1", Compressor::Libdeflate1},
      {"Libdeflate6", Compressor::Libdeflate6}};
  const std::pair<const char*, Picture> pictures[] = {{"Solution", Picture::Solution},
                                                      {"Orbits", Picture::Orbits}};
  for (const auto& [picture_name, picture] : pictures)
    for (int n : {10, 1000, 15000})
      for (int m : {2, 7500})
        for (const auto& [name, compressor] : compressors)
          benchmark::RegisterBenchmark(
              (std::string("BM_Deflate/") + picture_name + "/n:" + std::to_string(n) +
               "/m:" + std::to_string(m) + "/" + name)
                  .c_str(),
              [compressor = compressor, picture = picture, n, m](benchmark::State& s) {
                BM_Deflate(s, compressor, picture, n, m);
              })
              ->Unit(benchmark::kMicrosecond);
}

const bool Registered = (Register(), true);

}  // namespace
}  // namespace cirvel
