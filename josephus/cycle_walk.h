// CycleWalk: the elements of the permutation i -> image[i] of 1..n, cycle
// by cycle in the order the report and the picture write them: first the
// cycle of 1 from 1 itself, then each cycle through its smallest element s
// not yet written, from s's image round to s. Reads `image` only.
// Cost: O(n) for the whole walk, even for the identity, since the search
// for the next cycle never goes back; nothing allocated.
#pragma once

#include <bitset>
#include <cstddef>
#include <cstdint>

#include "josephus/problem.h"

namespace cirvel::josephus {

class CycleWalk {
 public:
  // Requires 1 <= n <= TextCapacity and image a permutation of 1..n.
  CycleWalk(int n, const std::int16_t* image) : n_(n), image_(image) {}

  // The next element, or 0 after the last one.
  int Next() {
    starts_cycle_ = next_ == 0;
    if (starts_cycle_) {
      if (search_ == 0) {
        next_ = 1;
        search_ = 1;
      } else {
        while (search_ <= n_ && written_[static_cast<std::size_t>(search_)]) ++search_;
        if (search_ > n_) return 0;
        next_ = image_[search_];
      }
    }
    const int x = next_;
    written_[static_cast<std::size_t>(x)] = true;
    const int after = image_[x];
    next_ = written_[static_cast<std::size_t>(after)] ? 0 : after;
    return x;
  }
  // Whether the element Next returned last opens or closes its cycle.
  bool StartsCycle() const { return starts_cycle_; }
  bool EndsCycle() const { return next_ == 0; }

 private:
  int n_;
  const std::int16_t* image_;
  int next_ = 0;    // the element after the last one returned; 0 ends its cycle
  int search_ = 0;  // every element below it is written; 0 before the first
  bool starts_cycle_ = false;
  std::bitset<TextCapacity + 1> written_;
};

}  // namespace cirvel::josephus
