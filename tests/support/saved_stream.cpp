/*
 * Saves the world under a fixed slot name, then reopens that slot by the name to reach its buffer.
 */
#include "support/saved_stream.h"

#include <gtest/gtest.h>

#include "engine/file_slot.h"
#include "world/saved_game.h"

std::vector<u8> SaveWorldBytes() {
  static const char* const kName = "test-save";
  EXPECT_EQ(SaveGameFile(kName, 1), 0);
  const int slot = OpenFileSlot(kName, SLOT_MEMORY_REOPEN, 0, 0);
  u8* buffer = nullptr;
  int size = 0;
  GetFileSlotBuffer(slot, &buffer, &size);
  // Copied before the slot closes, so the result does not depend on its buffer.
  std::vector<u8> bytes(buffer, buffer + size);
  CloseFileSlotByName(kName);
  return bytes;
}
