// When a picture being drawn is shown: about 30 times a second, without a
// clock read per drawing call. The clock is read once every so many calls,
// a number fitted to the drawing speed so that a check falls about when a
// presentation is due. After a wait for a key the first check starts a full
// interval, so a short picture is shown once, by the presentation before
// the next wait, and reads the clock not at all.
#pragma once

#include <cstdint>
#include <functional>

namespace cirvel::graphics::core {

class PresentationPacing {
 public:
  // Milliseconds on a monotonic clock.
  using Clock = std::function<std::int64_t()>;

  PresentationPacing();
  void SetClock(Clock clock);

  // One drawing call was made; `present` shows the picture and returns
  // false when there is nothing to show it on. It is called when a
  // presentation is due.
  template <class Present>
  void Drew(Present&& present) {
    if (++calls_since_check_ < calls_per_check_) return;
    Check(present);
  }

  // The program waits for a key: what follows starts afresh.
  void Waited() {
    waited_ = true;
    calls_since_check_ = 0;
  }

 private:
  void Check(const std::function<bool()>& present);

  std::int64_t next_present_ms_ = 0;
  std::int64_t checked_ms_ = 0;
  bool waited_ = true;
  long calls_since_check_ = 0;
  long calls_per_check_ = 1024;  // a first guess; the checks fit it
  Clock clock_;
};

}  // namespace cirvel::graphics::core
