/*
 * Builds saved-game files for tests by patching header fields in a copy of one stream from the
 * game's own writer, so the bytes outside those fields stay as written. The stream is made on
 * first use and kept. The patched bytes can then go to disk plain or through zlib.
 */
#include "game_files.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>

#include "byte_order.h"
#include "engine/file_slot.h"
#include "game/game_main.h"
#include "support/saved_stream.h"
#include "world/saved_game.h"
#include "world/world_create.h"
#include "world/world_tables.h"

namespace {

// One small world saved once by the game's own writer.
const std::vector<u8>& WriterStream() {
  static std::vector<u8> bytes;
  if (bytes.empty()) {
    DeriveWorldTables();
    ++gIdleSuspendCount;
    EXPECT_GE(CreateWorld(4, 3), 0);
    bytes = SaveWorldBytes();
    ReleaseTrainArrays();
    DestroyWorld();
    --gIdleSuspendCount;
  }
  return bytes;
}

void PutText(std::vector<u8>* b, size_t at, size_t room, const std::string& text) {
  // The zeros clear what is left of the writer's text. Text that fills the room has no closing
  // zero: a title of 31 characters takes bytes 4 to 34.
  memset(b->data() + at, 0, room);
  memcpy(b->data() + at, text.data(), std::min(text.size(), room));
}

}  // namespace

std::vector<u8> MakeGameFileBytes(const GameFileFields& fields) {
  std::vector<u8> b = WriterStream();
  EXPECT_GT(b.size(), 35214u + 134u);
  PutText(&b, 4, 31, fields.title);
  StoreLe32(&b[344], static_cast<u32>(fields.fewestHumans));
  StoreLe32(&b[348], static_cast<u32>(fields.mostHumans));
  StoreLe16(&b[561], fields.width);
  StoreLe16(&b[563], fields.height);
  PutText(&b, 602, 301, fields.description);
  // Two bytes for each of 117 * 117 pixels fill bytes 903 to 28280.
  for (size_t i = 0; i < 117 * 117; ++i) StoreLe16(&b[903 + 2 * i], fields.previewColour);
  StoreLe32(&b[34185], static_cast<u32>(fields.startYear));
  StoreLe32(&b[34189], static_cast<u32>(fields.earliestYear));
  StoreLe32(&b[34193], static_cast<u32>(fields.latestYear));
  if (fields.checksum) StoreLe32(&b[34551], fields.checksum);
  b[34555] = fields.previewKind;
  b[34556] = fields.campaign;
  return b;
}

void WriteGameFile(const std::string& path, const std::vector<u8>& bytes, bool gz) {
  ASSERT_TRUE(MakeFoldersAlong(path.c_str(), 0)) << path;
  if (gz) {
    gzFile f = gzopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr) << path;
    // gzwrite returns the count of uncompressed bytes, so it is compared with the input size.
    ASSERT_EQ(gzwrite(f, bytes.data(), static_cast<unsigned>(bytes.size())), static_cast<int>(bytes.size()));
    ASSERT_EQ(gzclose(f), Z_OK);
    return;
  }
  FILE* f = fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr) << path;
  ASSERT_EQ(fwrite(bytes.data(), 1, bytes.size(), f), bytes.size());
  fclose(f);
}
