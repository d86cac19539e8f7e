// The selection by rank as the page runs it (WebAssembly, in node): every
// permutation of a table of circles equal to the circle's own, its objects
// taken out one by one. Prints each that differs; exit code 1 if any did.
#include <cstdint>
#include <cstdio>
#include <vector>

#include "josephus/rank_elimination.h"

namespace {

// The circle itself: the object at the rank, erased, and the count on from
// the one after it.
std::vector<int> Eliminated(int n, int m, int f) {
  std::vector<int> circle, order;
  for (int i = 1; i <= n; ++i) circle.push_back(i);
  std::size_t at = static_cast<std::size_t>((f - 1) % n);
  while (!circle.empty()) {
    order.push_back(circle[at]);
    circle.erase(circle.begin() + static_cast<std::ptrdiff_t>(at));
    if (circle.empty()) break;
    at = (at + static_cast<std::size_t>(m - 1)) % circle.size();
  }
  return order;
}

}  // namespace

int main() {
  struct Case {
    int n, m, f;
  };
  std::vector<Case> cases;
  // Word and block edges, the smallest and largest circles, m of 1, of
  // n + 2 and far beyond n, f beyond n.
  for (int n :
       {1, 2, 3, 63, 64, 65, 127, 128, 129, 511, 512, 513, 1000, 4095, 4096, 8000, 16000, 16384})
    for (Case c : {Case{n, 1, 1}, Case{n, 2, 1}, Case{n, 3, n}, Case{n, n, 1}, Case{n, n + 2, n},
                   Case{n, 7500, 2}, Case{n, 32767, 32767}, Case{n, n / 2 + 1, n / 3 + 1}})
      cases.push_back(c);
  std::vector<std::int16_t> object_at(16385);
  int wrong = 0;
  for (const Case& c : cases) {
    cirvel::josephus::EliminateByRank(c.n, c.m, c.f, object_at.data());
    const std::vector<int> expected = Eliminated(c.n, c.m, c.f);
    for (int k = 1; k <= c.n; ++k) {
      if (object_at[static_cast<std::size_t>(k)] != expected[static_cast<std::size_t>(k - 1)]) {
        std::printf("n = %d, m = %d, f = %d: selection %d is %d, not %d\n", c.n, c.m, c.f, k,
                    object_at[static_cast<std::size_t>(k)],
                    expected[static_cast<std::size_t>(k - 1)]);
        ++wrong;
        break;
      }
    }
  }
  std::printf("%zu permutations, %d wrong\n", cases.size(), wrong);
  return wrong == 0 ? 0 : 1;
}
