// Blocks asked for in large pages: aligned to a large page and usable over
// every byte asked for, whatever the size, each block its own.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/large_pages.h"

namespace {

TEST(LargePages, BlocksAreAlignedWholeAndApart) {
  constexpr size_t kLargePage = size_t{2} << 20;
  const size_t sizes[] = {1, 4096, kLargePage - 1, kLargePage, kLargePage + 1, 5 * kLargePage + 3};
  std::vector<unsigned char*> blocks;
  for (size_t i = 0; i < std::size(sizes); ++i) {
    auto* block = static_cast<unsigned char*>(AllocateLargePageBlock(sizes[i]));
    ASSERT_NE(block, nullptr) << sizes[i];
    EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % kLargePage, 0u) << sizes[i];
    memset(block, static_cast<int>(0x10 + i), sizes[i]);  // the address checker sees any byte short
    blocks.push_back(block);
  }
  for (size_t i = 0; i < blocks.size(); ++i) {  // no block wrote over another
    EXPECT_EQ(blocks[i][0], 0x10 + i) << sizes[i];
    EXPECT_EQ(blocks[i][sizes[i] - 1], 0x10 + i) << sizes[i];
  }
  for (unsigned char* block : blocks) free(block);
}

}  // namespace
