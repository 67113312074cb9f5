// Creating territories: the initial record, the name cut to its field, and
// the pool's limits.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/language.h"
#include "world/territory.h"
#include "world/world_pools.h"

namespace {

class TerritoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // New territories take their name from text 29, so the table needs just that one entry.
    std::string texts = "29 \"" + name29 + "\"\n";
    gStringTable = ParseLanguageText(reinterpret_cast<const u8*>(texts.data()), texts.size());
    CreateWorldPools(POOL_MADE_BY_CREATE_WORLD);
  }
  void TearDown() override {
    DestroyWorldPools(POOL_MADE_BY_CREATE_WORLD);
    UnloadLanguage();
  }
  std::string name29 = "Territory of the Northern Plains and Beyond";  // longer than 30
};

TEST_F(TerritoryTest, NewTerritoryHasTheInitialValues) {
  // The second territory is the one examined: its id 2 differs from the flags' value 1, so a
  // mix-up between them shows.
  int first = CreateTerritory();
  int id = CreateTerritory();
  ASSERT_EQ(first, 1);
  ASSERT_EQ(id, 2);
  Territory t = *GetTerritory(id);
  EXPECT_EQ(t.id, 2);
  // The 43-letter text is cut to "Territory of the Northern Plai", and the next byte must still be
  // the terminator.
  EXPECT_EQ(std::string(t.name), name29.substr(0, 30));
  EXPECT_EQ(t.name[30], 0);
  EXPECT_EQ(t.inUse, 1);
  EXPECT_EQ(t.topLevel, 1);
  EXPECT_EQ(t.childOption, 1);
  EXPECT_EQ(t.parentId, 2);  // its own parent
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(t.defaultGrant[i], 1);
    EXPECT_EQ(static_cast<i16>(t.rightPrice[i]), 50);
    EXPECT_EQ(t.rightOptions[i], 1);
    EXPECT_EQ(t.gameCounters[i], 0);
  }
  EXPECT_EQ(t.rightSettings, 0);
  EXPECT_EQ(t.goodwill, 0);
  EXPECT_EQ(t.trackPieces, 0);
  EXPECT_EQ(t.loadsSinceClear, 0);
  EXPECT_EQ(t.loadsTotal, 0);
  for (int i = 0; i < TERRITORY_MODIFIERS; ++i) ASSERT_EQ(t.modifiers[i], 0);
  // The raw bytes the saved game stores.
  const u8* raw = reinterpret_cast<const u8*>(GetTerritory(id));
  EXPECT_EQ(raw[0], 2);
  EXPECT_EQ(raw[42], 2);
  // The price is put together low byte first, fixing both its offset and its byte order.
  EXPECT_EQ(raw[59] | (raw[60] << 8), 50);
}

TEST_F(TerritoryTest, InitLeavesTheLandCountAlone) {
  Territory t;
  // The pattern makes any field InitTerritory skips stand out; landCells must keep its value,
  // while zero[0] and parentId must be overwritten.
  memset(&t, 0xab, sizeof t);
  t.landCells = 1234;
  InitTerritory(&t, 7);
  EXPECT_EQ(t.landCells, 1234);
  EXPECT_EQ(t.zero[0], 0);
  EXPECT_EQ(t.parentId, 7);
}

TEST_F(TerritoryTest, DeleteRunsTheReleaseHookAndFreesTheId) {
  int id = CreateTerritory();
  DeleteTerritory(id);
  EXPECT_EQ(GetTerritory(id), nullptr);
  EXPECT_EQ(gTerritoryPool->GetCount(), 0);
}

TEST_F(TerritoryTest, NoPoolOrAFullPoolMakesNothing) {
  DestroyWorldPools(POOL_MADE_BY_CREATE_WORLD);
  EXPECT_EQ(CreateTerritory(), 0);
  // A pool whose every id is taken.
  gTerritoryPool = new RecordPool(sizeof(Territory), POOL_MAX_CAPACITY - 1, 1, 24, 1, nullptr);
  // Add returns 0 once no id is free, which ends the loop.
  while (gTerritoryPool->Add(nullptr) != 0) {
  }
  i32 count = gTerritoryPool->GetCount();
  EXPECT_EQ(CreateTerritory(), 0);
  // The failed creation must not have taken a place in the pool.
  EXPECT_EQ(gTerritoryPool->GetCount(), count);
}

}  // namespace
