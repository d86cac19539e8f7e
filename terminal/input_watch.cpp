#include "terminal/input_watch.h"
#include "terminal/thread_signals.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <system_error>

namespace cirvel::terminal {

namespace {

// The name the thread carries in ps and top.
constexpr char WatchName[] = "Cirvel input";

}  // namespace

InputWatch::~InputWatch() {
  if (!started_) return;
  stopping_.store(true, std::memory_order_relaxed);
  // A full pipe ends the poll all the same.
  ssize_t ignored = ::write(stop_write_, "", 1);
  (void)ignored;
  requests_.fetch_add(1, std::memory_order_release);
  requests_.notify_one();
  thread_.join();
  ::close(stop_read_);
  ::close(stop_write_);
}

void InputWatch::Start() {
  int stop[2];
  if (::pipe2(stop, O_CLOEXEC | O_NONBLOCK) != 0) {
    unavailable_ = true;
    return;
  }
  stop_read_ = stop[0];
  stop_write_ = stop[1];
  // The thread is born with the mask of the one that starts it.
  sigset_t blocked = AsynchronousSignals(), previous;
  pthread_sigmask(SIG_BLOCK, &blocked, &previous);
  try {
    thread_ = std::thread([this] { Run(); });
    pthread_setname_np(thread_.native_handle(), WatchName);
    started_ = true;
  } catch (const std::system_error&) {
    unavailable_ = true;
    ::close(stop_read_);
    ::close(stop_write_);
  }
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
}

void InputWatch::Watch(int input_fd, int wake_fd, int timeout_ms) {
  if (!started_ && !unavailable_) Start();
  if (unavailable_) return;
  input_fd_.store(input_fd, std::memory_order_relaxed);
  wake_fd_.store(wake_fd, std::memory_order_relaxed);
  timeout_ms_.store(timeout_ms, std::memory_order_relaxed);
  // Up before the request is seen: whatever the thread finds from then on
  // lowers it again, so nothing that arrives is missed.
  quiet_.store(true, std::memory_order_relaxed);
  requests_.fetch_add(1, std::memory_order_release);
  requests_.notify_one();
}

void InputWatch::Run() {
  std::uint32_t seen = 0;
  for (;;) {
    requests_.wait(seen, std::memory_order_acquire);
    seen = requests_.load(std::memory_order_acquire);
    if (stopping_.load(std::memory_order_relaxed)) return;
    pollfd watched[3] = {{input_fd_.load(std::memory_order_relaxed), POLLIN, 0},
                         {wake_fd_.load(std::memory_order_relaxed), POLLIN, 0},
                         {stop_read_, POLLIN, 0}};
    // Descriptors of -1 are left out by poll itself. Its failure, too,
    // sends the console to look for itself.
    ::poll(watched, 3, timeout_ms_.load(std::memory_order_relaxed));
    // A newer request raised the flag for a poll of its own, which comes
    // next and finds again what is still there to find.
    if (requests_.load(std::memory_order_acquire) == seen)
      quiet_.store(false, std::memory_order_relaxed);
  }
}

}  // namespace cirvel::terminal
