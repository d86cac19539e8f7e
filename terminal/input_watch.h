// A thread that waits, in poll, for what would give the console's key check
// something to find: bytes on the input, news on the session's wake-up pipe
// (a signal), or a deadline (output to flush, a shell's fg to notice). While
// it waits, its quiet flag stays up, and the check answers "no key" with one
// load instead of a system call or a clock reading.
//
// Nothing is read here: the bytes stay for the console to read, so job
// control, raw mode and the terminal's answers work as without it, and a
// poll on a terminal never stops a job in the background. The thread takes
// no signal; the session's handlers run where they always did.
#pragma once

#include <atomic>
#include <cstdint>
#include <thread>

namespace cirvel::terminal {

class InputWatch {
 public:
  InputWatch() = default;
  ~InputWatch();
  InputWatch(const InputWatch&) = delete;
  InputWatch& operator=(const InputWatch&) = delete;

  // Up from Watch until something arrives, the time passes or Lower is
  // called: nothing has come since the console last looked.
  const std::atomic<bool>& Quiet() const { return quiet_; }

  // Raises the flag and waits, on the watching thread, for `input_fd` or
  // `wake_fd` (-1: none) to become readable, or for `timeout_ms` to pass;
  // then lowers it. The thread is started by the first call; when no thread
  // can be had the flag stays down, and the console looks every time.
  void Watch(int input_fd, int wake_fd, int timeout_ms);

  // The console has to look again: keys were read or the clock was changed.
  void Lower() { quiet_.store(false, std::memory_order_relaxed); }

 private:
  void Start();
  void Run();

  std::atomic<bool> quiet_{false};
  // Bumped by every Watch, after the flag went up and the request below
  // was written; the thread polls once for every value it sees.
  std::atomic<std::uint32_t> requests_{0};
  std::atomic<int> input_fd_{-1}, wake_fd_{-1}, timeout_ms_{0};
  std::atomic<bool> stopping_{false};
  // Written to end a poll when the watch stops.
  int stop_read_ = -1, stop_write_ = -1;
  bool started_ = false, unavailable_ = false;
  std::thread thread_;
};

}  // namespace cirvel::terminal
