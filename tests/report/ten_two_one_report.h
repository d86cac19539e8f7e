// The detailed report of (n, m, f) = (10, 2, 1), as both programs write it
// after their own lead-in.
#pragma once

namespace cirvel::test {

inline constexpr char TenTwoOneReport[] =
    "Execution order, when object i was selected:\n"
    "1 6 2 10 3 7 4 9 5 8 \n"
    "\n"
    "Order of execution, object # selected on k'th selection:\n"
    "1 3 5 7 9 2 6 10 8 4 \n"
    "\n"
    "The resulting permutation expressed in cyclic notation:\n"
    "(1)(6, 7, 4, 10, 8, 9, 5, 3, 2)\n"
    "\n"
    "The fixed element in this Josephus permutation is:\n"
    "1 \n"
    "\n"
    "n = 10,  m = 2,  f = 1:  Object 4 was selected last!\n"
    "There is 1 fixed element:  1.\n"
    "\n";

}  // namespace cirvel::test
