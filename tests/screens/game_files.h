// Saved-game and scenario files for the screens' tests: the header of a small
// world as the saved-game writer makes it, with the fields a list reads set
// per file, written plain or gzip-compressed where a test wants it.
#pragma once

#include <string>
#include <vector>

#include "fvn_types.h"

struct GameFileFields {
  std::string title = "Map";
  i32 fewestHumans = 1, mostHumans = 1;
  u8 campaign = 0;
  u16 width = 4, height = 3;
  i32 startYear = 1850, earliestYear = 0, latestYear = 0;
  u32 checksum = 0;      // 0: as the writer stored it
  std::string description;
  u8 previewKind = 0;
  u16 previewColour = 0;  // 5-5-5, every pixel of the picture
};

// The writer's stream with the fields's header fields (byte offsets of the header).
std::vector<u8> MakeGameFileBytes(const GameFileFields& fields);
// Writes bytes to path, gzip-compressed with gz; the folders along it are made.
void WriteGameFile(const std::string& path, const std::vector<u8>& bytes, bool gz);
