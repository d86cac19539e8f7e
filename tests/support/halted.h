// What the test consoles throw where a program would end: a test sees the
// exit code, and the test program goes on.
#pragma once

namespace cirvel::test {

struct Halted {
  int code;
};

}  // namespace cirvel::test
