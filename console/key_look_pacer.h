// When a console's KeyWaiting looks at its input: a drawing loop or the
// search's walk asks tens of millions of times a second, nearly always too
// early, and reading the clock costs more than the question. After each
// early reading twice as many calls as the time before, up to the
// platform's limit, pass without one; a reading after the interval is a
// look and starts the doubling again. The skips never add up to more calls
// than the last interval made, so a look is late by at most about one
// interval, or by the limit's calls, whatever the rate of the calls.
// Cost: O(1) a reading.
#pragma once

#include <algorithm>

namespace cirvel::console {

// `Time` is the platform's clock reading (nanoseconds, milliseconds...).
template <typename Time>
class KeyLookPacer {
 public:
  // A look is due once `interval` has passed since the last; at most
  // `most_calls_skipped` calls pass between two readings.
  constexpr KeyLookPacer(Time interval, int most_calls_skipped, Time start = Time{})
      : interval_(interval), most_calls_skipped_(most_calls_skipped), last_look_(start) {}

  // Given the clock's reading: true when a look is due, which it then takes
  // as made; false when the reading came too early, and then CallsToSkip()
  // says how many calls pass before the next reading.
  constexpr bool LookDue(Time now) {
    if (now - last_look_ < interval_) {
      calls_to_skip_ = std::min(std::max(2 * calls_to_skip_, 1), most_calls_skipped_);
      return false;
    }
    Restart(now);
    return true;
  }
  constexpr int CallsToSkip() const { return calls_to_skip_; }
  // As after a look at `now`.
  constexpr void Restart(Time now) {
    last_look_ = now;
    calls_to_skip_ = 0;
  }

 private:
  Time interval_;
  int most_calls_skipped_;
  Time last_look_;
  int calls_to_skip_ = 0;
};

}  // namespace cirvel::console
