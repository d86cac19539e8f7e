/*
 * Keeps presented frames in memory instead of showing them, and writes and reads pictures as PNG
 * files. The opener from MemoryDevices builds each device from settings_ and records the requests,
 * the newest device and a token tied to its lifetime. SavePng turns palette indexes into RGB
 * bytes, and LoadPng packs such bytes back into one number per pixel.
 */
#include "devices_memory.h"

#include <png.h>

#include <cstdio>

namespace cirvel::graph {

void MemoryDevice::Present(const Framebuffer& pixels, const TextLayer& text) {
  shown_ = pixels;
  shown_text_ = text;
  ++presentations_;
}

namespace {

// Keeps the device's lifetime observable without owning it.
class TrackedMemoryDevice : public MemoryDevice {
 public:
  TrackedMemoryDevice(const DeviceInfo& info, std::shared_ptr<int> token)
      : MemoryDevice(info), token_(std::move(token)) {}

 private:
  std::shared_ptr<int> token_;
};

}  // namespace

DeviceOpener MemoryDevices::Opener() {
  return [this](std::int16_t& device, std::int16_t& mode) -> std::unique_ptr<Device> {
    // Recorded before anything overwrites device and mode, so the list holds what was asked for,
    // failed requests included.
    requests_.emplace_back(device, mode);
    // With failures at 2, the next two requests fail and the third opens a device.
    if (settings_.failures > 0) {
      --settings_.failures;
      device = NotDetected;
      return nullptr;
    }
    DeviceInfo info;
    info.device = settings_.device;
    info.mode = settings_.mode;
    info.width = settings_.width;
    info.height = settings_.height;
    info.xasp = settings_.xasp;
    info.palette = settings_.palette;
    info.char_width = settings_.char_width;
    info.char_height = settings_.char_height;
    info.text_as_characters = settings_.text_as_characters;
    auto token = std::make_shared<int>(0);
    alive_ = token;
    auto opened = std::make_unique<TrackedMemoryDevice>(info, token);
    // Ownership goes to the caller, so this pointer is good only while the device's token is
    // alive.
    current_ = opened.get();
    device = info.device;
    mode = info.mode;
    return opened;
  };
}

bool SavePng(const Framebuffer& pixels, const PaletteType& palette, const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    std::fclose(file);
    return false;
  }
  std::vector<png_byte> row(static_cast<std::size_t>(pixels.width) * 3);
  // libpng reports errors by longjmp; nothing with a destructor is created
  // between here and the end of the writing.
  if (setjmp(png_jmpbuf(png))) {
    // A failing libpng call below jumps back to the setjmp and lands here, where both structures
    // exist and are released.
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, static_cast<png_uint_32>(pixels.width),
               static_cast<png_uint_32>(pixels.height), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < pixels.height; ++y) {
    for (int x = 0; x < pixels.width; ++x) {
      std::uint32_t rgb = IndexRgb(palette, pixels.At(x, y));
      row[static_cast<std::size_t>(x) * 3] = static_cast<png_byte>(rgb >> 16);
      row[static_cast<std::size_t>(x) * 3 + 1] = static_cast<png_byte>(rgb >> 8);
      row[static_cast<std::size_t>(x) * 3 + 2] = static_cast<png_byte>(rgb);
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  // Closing flushes the last buffered bytes, so a full disk may show only here.
  return std::fclose(file) == 0;
}

bool LoadPng(const std::string& path, int& width, int& height, std::vector<std::uint32_t>& rgb) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  // Must precede PNG_IMAGE_SIZE, which computes the buffer from the format: three bytes a pixel.
  image.format = PNG_FORMAT_RGB;
  std::vector<png_byte> buffer(PNG_IMAGE_SIZE(image));
  // A row stride of 0 means rows without padding, which lets the loop below find pixel i at byte 3
  // * i.
  if (!png_image_finish_read(&image, nullptr, buffer.data(), 0, nullptr)) {
    png_image_free(&image);
    return false;
  }
  // The outputs are touched only from here on, so a failed read leaves the caller's values alone.
  width = static_cast<int>(image.width);
  height = static_cast<int>(image.height);
  rgb.resize(static_cast<std::size_t>(width) * height);
  for (std::size_t i = 0; i < rgb.size(); ++i) {
    rgb[i] = (static_cast<std::uint32_t>(buffer[3 * i]) << 16) |
             (static_cast<std::uint32_t>(buffer[3 * i + 1]) << 8) | buffer[3 * i + 2];
  }
  return true;
}

}  // namespace cirvel::graph
