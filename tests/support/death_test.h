// EXPECT_EXIT_PRINTING(BODY, STATUS, PATTERN): BODY, run in a child process,
// ends it with exit status STATUS, and what it printed (its standard output
// joined to its error output) matches PATTERN.
//
// The child skips the leak check at its exit. It is a copy of the test
// process cut short on purpose, and the check walks every block of that
// process's heap: about half of each child's time, and minutes for a test
// that ends a child at every cut of a file.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

inline bool gInDeathTestChild = false;

// Asked by the leak checker before it checks (weak: one per test file that
// includes this header, all alike).
extern "C" __attribute__((weak)) int __lsan_is_turned_off() { return gInDeathTestChild ? 1 : 0; }

#define EXPECT_EXIT_PRINTING(body, status, pattern) \
  EXPECT_EXIT(                                      \
      {                                             \
        gInDeathTestChild = true;                   \
        dup2(2, 1);                                 \
        body;                                       \
      },                                            \
      ::testing::ExitedWithCode(status), pattern)
