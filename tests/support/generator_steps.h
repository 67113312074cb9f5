// Counting the game generator's steps between two seeds.
#pragma once

#include "fvn_types.h"

// Steps of the game generator from one seed to another; -1 when more than a million.
inline int GeneratorStepsBetween(u32 from, u32 to) {
  for (int n = 0; n < 1000000; ++n) {
    if (from == to) return n;
    from = from * 1103515245u + 12345u;
  }
  return -1;
}
