#include "graphics/core/parallel_parts.h"

#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
// A page from a plain static host has no threads; its parts run in order.
#define CIRVEL_PARTS_IN_ORDER 1
#endif

#ifndef CIRVEL_PARTS_IN_ORDER
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "console/process_console.h"
#endif

namespace cirvel::graphics::core {

#ifdef CIRVEL_PARTS_IN_ORDER

void ForEachPart(int parts, const std::function<void(int part)>& task) {
  for (int part = 0; part < parts; ++part) task(part);
}

int PartThreads() { return 1; }

#else

namespace {

// Beyond eight threads a frame's parts are bound by the memory's bandwidth,
// and the cores are better left to the rest of the machine.
constexpr int MaxThreads = 8;

// Workers that sleep between calls. A call is a generation: each thread
// that takes part in it claims parts by a shared count until none is left,
// and the call returns once every thread that took part has left it, so no
// late worker claims a part of the next call with this one's task.
class Workers {
 public:
  explicit Workers(int threads) {
    // The terminal's signals (Ctrl-Z, a window change, Ctrl-C) go to the
    // thread that owns the terminal, never to a helper in mid-strip.
    console::StartHelperThreads([this, threads] {
      for (int i = 1; i < threads; ++i) {
        try {
          threads_.emplace_back([this] { Serve(); });
        } catch (const std::system_error&) {
          // No more threads to be had: the parts go to those started.
          break;
        }
      }
    });
  }
  ~Workers() {
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      stop_ = true;
    }
    wake_.notify_all();
    for (std::thread& thread : threads_) thread.join();
  }
  Workers(const Workers&) = delete;
  Workers& operator=(const Workers&) = delete;

  void Run(int parts, const std::function<void(int)>& task) {
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      task_ = &task;
      parts_ = parts;
      next_.store(0, std::memory_order_relaxed);
      ++generation_;
    }
    wake_.notify_all();
    Claim(task, parts);
    std::unique_lock<std::mutex> lock(mutex_);
    left_.wait(lock, [this] { return taking_part_ == 0; });
    task_ = nullptr;
  }

 private:
  void Claim(const std::function<void(int)>& task, int parts) {
    for (int part; (part = next_.fetch_add(1, std::memory_order_relaxed)) < parts;) task(part);
  }

  void Serve() {
    std::uint64_t seen = 0;
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      wake_.wait(lock, [&] { return stop_ || generation_ != seen; });
      if (stop_) return;
      seen = generation_;
      // Woken after the call it was meant for had ended.
      if (task_ == nullptr) continue;
      const std::function<void(int)>& task = *task_;
      const int parts = parts_;
      ++taking_part_;
      lock.unlock();
      Claim(task, parts);
      lock.lock();
      if (--taking_part_ == 0) left_.notify_one();
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_, left_;
  std::uint64_t generation_ = 0;
  const std::function<void(int)>* task_ = nullptr;
  int parts_ = 0;
  int taking_part_ = 0;
  bool stop_ = false;
  std::atomic<int> next_{0};
  std::vector<std::thread> threads_;
};

}  // namespace

int PartThreads() {
  static const int threads = std::min(console::AvailableProcessors(), MaxThreads);
  return threads;
}

void ForEachPart(int parts, const std::function<void(int part)>& task) {
  if (parts <= 1 || PartThreads() == 1) {
    for (int part = 0; part < parts; ++part) task(part);
    return;
  }
  static Workers workers(PartThreads());
  workers.Run(parts, task);
}

#endif

}  // namespace cirvel::graphics::core
