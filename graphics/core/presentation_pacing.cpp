#include "graphics/core/presentation_pacing.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <utility>

namespace cirvel::graphics::core {

namespace {

// The coarse clock: it reads the time of the last tick (a few milliseconds
// old) instead of the processor's counter, and the 33 ms interval needs no
// more.
std::int64_t SteadyMilliseconds() {
#ifdef CLOCK_MONOTONIC_COARSE
  timespec now{};
  if (clock_gettime(CLOCK_MONOTONIC_COARSE, &now) == 0)
    return static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
#endif
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// About 30 presentations a second while drawing.
constexpr std::int64_t PresentIntervalMs = 33;

}  // namespace

PresentationPacing::PresentationPacing() : clock_(SteadyMilliseconds) {}

void PresentationPacing::SetClock(Clock clock) {
  clock_ = std::move(clock);
  next_present_ms_ = 0;
  waited_ = true;
  calls_since_check_ = 0;
}

void PresentationPacing::Check(const std::function<bool()>& present) {
  const std::int64_t now = clock_();
  const long calls = calls_since_check_;
  calls_since_check_ = 0;
  if (waited_) {
    waited_ = false;
    next_present_ms_ = now + PresentIntervalMs;
    checked_ms_ = now;
    return;
  }
  // Milliseconds per call over the drawing since the last check; a check
  // within the clock's tick only says the calls are fast.
  const std::int64_t drawn = now - checked_ms_;
  const double ms_per_call =
      drawn > 0 ? static_cast<double>(drawn) / static_cast<double>(calls) : 0.0;
  std::int64_t start_of_wait = now;
  if (now >= next_present_ms_ && present()) {
    const std::int64_t end = clock_();
    // A slow device (a large sixel image) gets at least as much time for
    // drawing between two presentations as a presentation takes.
    next_present_ms_ = end + std::max(PresentIntervalMs, end - now);
    start_of_wait = end;
  }
  checked_ms_ = start_of_wait;
  const double wanted = ms_per_call > 0
                            ? static_cast<double>(next_present_ms_ - start_of_wait) / ms_per_call
                            : 8.0 * static_cast<double>(calls);
  calls_per_check_ = static_cast<long>(std::clamp(wanted, 1.0, 8.0 * static_cast<double>(calls)));
}

}  // namespace cirvel::graphics::core
