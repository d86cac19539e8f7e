// A terminal that swallows what is written to it, counting the bytes, and
// answers no query: for benchmarks of the terminal devices' frames.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "console/graphics_hooks.h"

namespace cirvel::test {

class SinkTerminal final : public console::TerminalAccess {
 public:
  explicit SinkTerminal(Size size) : size_(size) {}

  std::size_t Written() const { return written_; }

  Size WindowSize() override { return size_; }
  void WriteRaw(std::string_view bytes) override { written_ += bytes.size(); }
  void EnterPictureScreen() override {}
  void LeavePictureScreen() override {}
  std::string Query(std::string_view, const std::function<bool(std::string_view)>&, int) override {
    return {};
  }
  std::string Environment(const char*) override { return {}; }

 private:
  Size size_;
  std::size_t written_ = 0;
};

}  // namespace cirvel::test
