// World creation and teardown with recording fakes of the other subsystems.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "byte_order.h"
#include "engine/random.h"
#include "support/generator_steps.h"
#include "gui/window_manager.h"
#include "mapview/viewport.h"
#include "sim/game_state.h"
#include "sim/personalities.h"
#include "world/map_cell.h"
#include "world/route_search.h"
#include "world/track_lay.h"
#include "world/world_create.h"
#include "world/world_pools.h"
#include "world/scenario_settings.h"
#include "world/territory.h"
#include "world/world_tables.h"
#include "net/game_setup.h"
#include "sim/player.h"
#include "sim/company.h"
#include "scenario/editor_services.h"
#include "sim/sim_services.h"
#include "world/production_recipes.h"
#include "world_create_fakes.h"

namespace {

// Runs the real creation and teardown against the recording fakes. The helpers read the game state
// by byte offset, since many of its fields are unaligned and the tests check positions in the
// block as well as values.
class WorldCreateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The derived tables are computed before a test makes its world.
    DeriveWorldTables();
    worldfakes::Reset();
  }
  void TearDown() override {
    DestroyWorld();
    // Some tests put malloc blocks into the caches. Whatever is left is freed and set to null, so
    // the next test starts with empty slots.
    for (void*& block : gVertexCache) free(block), block = nullptr;
    for (void*& block : gCellGradientCache) free(block), block = nullptr;
  }
  static i32 I32At(i32 offset) { return LoadLeI32(reinterpret_cast<const u8*>(&gGameState) + offset); }
  static u8 ByteAt(i32 offset) { return reinterpret_cast<const u8*>(&gGameState)[offset]; }
  static f32 F32At(i32 offset) {
    f32 v;
    // Copied rather than read through a pointer, because offsets such as 481 aren't aligned for a
    // float.
    memcpy(&v, reinterpret_cast<const u8*>(&gGameState) + offset, 4);
    return v;
  }
};

TEST_F(WorldCreateTest, NewWorldHasTheDefaultsEverywhere) {
  // The block is filled with 0x5a first, so a zero found later was written by CreateWorld and not
  // left from start-up. The globals below get stale values for the same reason.
  memset(&gGameState, 0x5a, sizeof gGameState);
  gPersonalities[7].taken = 1;
  gSelectedTrainId = 9;
  gLocalPlayerId = 3;
  gTrackAllowanceExceeded = 1;
  gTrackPreviewActive = 1;
  gTrackPreviewRect[0] = gTrackPreviewRect[1] = gTrackPreviewRect[2] = gTrackPreviewRect[3] = 3;
  SetRandomSeed(4242);
  // 11 is what the fake screen change gives for mode 1, so CreateWorld has to pass that result on.
  ASSERT_EQ(CreateWorld(64, 48), 11);
  EXPECT_EQ(gTrackAllowanceExceeded, 0);  // ChangeScreenMode's result
  EXPECT_EQ(gTrackPreviewActive, 0);
  EXPECT_EQ(gTrackPreviewRect[0], 9999);
  EXPECT_EQ(gTrackPreviewRect[1], 9999);
  EXPECT_EQ(gTrackPreviewRect[2], -1);
  EXPECT_EQ(gTrackPreviewRect[3], -1);
  // 64 x 48 = 3072 cells plus two draws for game state fields make 3074 generator steps. An extra
  // or missing draw would change what follows from the same seed.
  EXPECT_EQ(GeneratorStepsBetween(4242, GetRandomSeed()), 2 + 64 * 48);

  // Map globals and the rotation tables.
  EXPECT_EQ(gMapWidth, 64);
  EXPECT_EQ(gMapHeight, 48);
  EXPECT_EQ(gVertexWidth, 65);
  EXPECT_EQ(gVertexHeight, 49);
  // One row down and one column on in the vertex grid: 65 + 1 = 66. gCornerOffset[2] holds the
  // same step, and [3] the plain row of 65.
  EXPECT_EQ(gVertexDiagonal, 66);
  EXPECT_EQ(gMapLastColumn, 63);
  EXPECT_EQ(gMapLastRow, 47);
  EXPECT_EQ(gCornerOffset[2], 66);
  EXPECT_EQ(gCornerOffset[3], 65);
  // Even entries go by the vertex width and odd ones by the vertex height. The first four strides
  // are one longer (65 + 1 and 49 + 1), the last four are the plain 65 and 49.
  const i32 step[8] = {0, 0, 0, 0, 1, 1, 1, 1}, stride[8] = {66, 50, 66, 50, 65, 49, 65, 49};
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(gRotationCornerStep[i], step[i]);
    EXPECT_EQ(gRotationCornerStride[i], stride[i]);
  }
  // Zoom 2: w = 256, h = 192, k = 224 x 0.5; zoom 7: w = 8192, h = 6144.
  const i32 z2r0[4] = {-96, 0, 128, 112}, z2r1[4] = {-128, 0, 96, 112}, z7r2[4] = {-3072, 0, 4096, 3584};
  // The first index is the zoom less 2, so zoom 7 is row 5. The values are half the sides and k:
  // at zoom 2, rotation 0 gives -192 / 2 = -96, 0, 256 / 2 = 128 and 224 x 0.5 = 112. Rotation 1
  // swaps the two halves.
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(gRotationPivots[0][0][i], z2r0[i]);
    EXPECT_EQ(gRotationPivots[0][1][i], z2r1[i]);
    EXPECT_EQ(gRotationPivots[5][2][i], z7r2[i]);
  }

  // Cells and vertices.
  for (i32 i = 0; i < 64 * 48; ++i) {
    const MapCell& cell = gMapCells[i];
    ASSERT_EQ(GetCellTerrainClass(cell), 6) << i;
    ASSERT_EQ(cell.terrain & 0x3f, 0) << i;
    // Cells point at territory 1 from the start, although the territory pool is still empty at
    // this point.
    ASSERT_EQ(cell.territory, 1) << i;
    ASSERT_EQ(cell.occupants, 0) << i;
    ASSERT_EQ(static_cast<u16>(cell.trackPiece), 0) << i;
    ASSERT_EQ(cell.decorations, 0u) << i;
    // Of these three bits just the flat one may be set; the other bits of the byte aren't checked
    // here.
    ASSERT_EQ(cell.flags & (CELL_FLAT | CELL_PREVIEW_TRACK | CELL_DECORATED), CELL_FLAT) << i;
    // The overlay bit is masked out, so it may be set or clear; the remaining ground bits must be
    // 0.
    ASSERT_EQ(cell.ground & ~GROUND_NEEDS_OVERLAY, 0) << i;
    ASSERT_EQ(cell.cover & (COVER_ROAD | COVER_SPARE), 0) << i;
  }
  // The height grid has one vertex more than the cells along both sides: 65 x 49 = 3185 entries.
  for (i32 i = 0; i < 65 * 49; ++i) ASSERT_EQ(gHeightGrid[i].height, 0) << i;

  // The game state block: cleared, then the table.
  SetRandomSeed(4242);
  // Seeding again replays the world's first two draws. Their order matters: the field at 549 is
  // drawn before the one at 721.
  const i32 draw549 = RandomRange(0, 4), draw721 = RandomRange(0, 1000);
  struct Field {
    i32 offset, width;
    i64 value;
  } const fields[] = {
      {0, 4, 1},       {38, 4, 3},      {42, 4, 0},        {46, 4, -1},       {50, 4, -1},      {222, 4, 0},
      {497, 4, 2},     {549, 2, draw549}, {551, 4, 0},     {555, 4, 0},       {721, 4, draw721}, {726, 4, 0},
      {730, 4, 3},     {14472, 1, 0},   {14473, 1, 0},     {14481, 1, 0},     {14482, 4, 0},    {14486, 4, 9999},
      {14490, 4, 9999}, {14494, 4, -1}, {14498, 4, -1},    {14518, 4, 20},    {14624, 1, 10},
  };
  for (const Field& f : fields) {
    // The width picks the reader. Four bytes are read signed, which the -1 entries need; two bytes
    // and one byte are read unsigned.
    i64 got = f.width == 4 ? I32At(f.offset) : f.width == 2 ? LoadLe16(reinterpret_cast<const u8*>(&gGameState) + f.offset)
                                                            : ByteAt(f.offset);
    EXPECT_EQ(got, f.value) << "game state byte " << f.offset;
  }
  GameDate start;
  // The start date sits at byte 32 and takes 6 bytes, so it is copied out as a whole.
  memcpy(&start, reinterpret_cast<const u8*>(&gGameState) + 32, 6);
  EXPECT_EQ(start.year, 1830);
  EXPECT_EQ(start.month, 1);
  EXPECT_EQ(start.day, 1);
  EXPECT_EQ(start.hour, 0);
  EXPECT_EQ(start.minute, 0);
  // Both ends are included, which makes 145 bytes set to 1.
  for (i32 i = 336; i <= 480; ++i) ASSERT_EQ(ByteAt(i), 1) << i;
  EXPECT_FLOAT_EQ(F32At(481), 0.03f);
  EXPECT_FLOAT_EQ(F32At(485), 100.0f);
  EXPECT_FLOAT_EQ(F32At(493), 5.0f);
  for (i32 i = 734; i < 1434; ++i) ASSERT_EQ(ByteAt(i), 0) << i;
  for (i32 i = 14502; i < 14518; ++i) ASSERT_EQ(ByteAt(i), 0) << i;
  // Four blocks of 24 bytes, one after the other: 14522 + 24 = 14546 and so on. Their text starts
  // with a 0 byte and so is empty, and the low two bits of byte 21 are clear.
  for (i32 block : {14522, 14546, 14570, 14594}) {
    EXPECT_EQ(ByteAt(block), 0);
    EXPECT_EQ(ByteAt(block + 21) & 3, 0);
    EXPECT_EQ(ByteAt(block + 22) | ByteAt(block + 23), 0);
  }
  // Bytes the table leaves are cleared.
  EXPECT_EQ(I32At(4), 0);
  EXPECT_EQ(I32At(559), 0);
  EXPECT_EQ(ByteAt(14963), 0);

  // The scenario header: every field the settings editor edits, by its bytes.
  const ScenarioSettings& h = gScenarioSettings;
  const u8* hb = reinterpret_cast<const u8*>(&h);
  // One row can check a repeated field across several records. "recipe first years" has a count of
  // 4 and a stride of 32, so it reads the 16-bit values at 34563, 34595, 34627 and 34659. The
  // kinds lie 9 bytes apart: one flag byte and two 4-byte values, which puts the flag of kind 49
  // at 34707 + 441 = 35148.
  struct HeaderField {
    const char* what;
    i32 offset, width, count, stride;  // count fields of width bytes, stride apart
    i64 value;
  } headerFields[] = {
      {"player counts", 336, 4, 6, 4, 0},
      {"seat table", 360, 1, 160, 1, 0},
      {"personality 0", 520, 1, 1, 1, 0},
      {"personalities 1..40", 521, 1, 40, 1, 1},
      {"running-cost and house levels", 565, 1, 4, 1, 1},
      {"start year", 34185, 4, 1, 4, 1830},
      {"start year bounds", 34189, 4, 2, 4, 0},
      {"price level", 34539, 4, 1, 4, 100},
      {"rule flags", 34543, 1, 4, 1, 0},
      {"campaign flag", 34556, 1, 1, 1, 0},
      {"later rule flags", 34558, 1, 5, 1, 0},
      {"recipe first years", 34563, 2, 4, 32, 1800},
      {"recipe last years", 34565, 2, 4, 32, 9999},
      {"recipe modes", 34567, 1, 4, 32, 1},
      {"recipe cargoes", 34568, 1, 4, 32, 127},
      {"recipe rates", 34569, 4, 4, 32, 0},
      {"recipe source cargoes", 34573, 1, 4, 32, 127},
      {"recipe source needs", 34574, 1, 4, 32, 0},
      {"recipe second sources", 34584, 1, 4, 32, 127},
      {"recipe tails", 34585, 1, 4, 32, 0},
      {"recipe row ends", 34594, 1, 4, 32, 0},
      {"kinds 0..48 enabled", 34707, 1, 49, 9, 0},
      {"kinds 49..52 disabled", 34707 + 49 * 9, 1, 4, 9, 1},
      {"kind weights", 34708, 4, 53, 9, 100},
      {"kind levels", 34712, 4, 53, 9, 2},
      {"day of the year", 35184, 4, 1, 4, 0},
      {"recipe set, expansion and finance", 35188, 1, 3, 1, 0},
  };
  for (const HeaderField& f : headerFields)
    for (i32 k = 0; k < f.count; ++k) {
      // The header is read by bytes and not through its members, so a member that moved would be
      // found even if its value were right.
      const u8* at = hb + f.offset + f.stride * k;
      const i64 got = f.width == 4 ? LoadLeI32(at) : f.width == 2 ? LoadLe16(at) : *at;
      ASSERT_EQ(got, f.value) << f.what << " #" << k;
    }
  u32 inflation = LoadLe32(hb + 34547);
  f32 rate;
  memcpy(&rate, &inflation, sizeof rate);
  // Compared exactly: the stored bits must be those of the float 0.005.
  EXPECT_EQ(rate, 0.005f) << "inflation, an unaligned f32";
  EXPECT_STREQ(h.description, "text 30");
  // The name field keeps 30 characters, so the long text 29 arrives cut and still ended by a zero.
  EXPECT_EQ(std::string(h.name), std::string("A world whose name is far longer than thirty characters").substr(0, 30));
  EXPECT_EQ(h.version, 0);
  EXPECT_EQ(h.preview[100], 0);

  // Outside the block.
  EXPECT_EQ(gPersonalities[7].taken, 0);
  EXPECT_EQ(gSelectedTrainId, 0);
  EXPECT_EQ(gLocalPlayerId, -1);
  EXPECT_EQ(gLocalCompanyId, -1);
  // Creation raises and lowers this lock; anything but 0 afterwards would leave the screen locked.
  EXPECT_EQ(gScreenUpdateLock, 0);
  for (i32 i = 0; i < WORLD_SAVED_POOL_COUNT; ++i) {
    ASSERT_NE(*gWorldPoolTable[i].pool, nullptr) << gWorldPoolTable[i].kind;
    EXPECT_EQ((*gWorldPoolTable[i].pool)->GetCount(), 0) << gWorldPoolTable[i].kind;
  }
  EXPECT_EQ(worldfakes::CallsStarting("SetGameDate"), std::vector<std::string>{"SetGameDate:1830"});
  // The -1 is the mode DestroyWorld also asks for; it has to come before the switch to mode 1.
  EXPECT_EQ(worldfakes::CallsStarting("ChangeScreenMode"),
            (std::vector<std::string>{"ChangeScreenMode:-1", "ChangeScreenMode:1"}));
  // Every rotation dirty over the whole map, whatever the size was.
  for (int r = 0; r < 4; ++r) {
    // The rectangle is inclusive and so ends at the last column and row, 63 and 47.
    std::string dirty = "AddRotationDirtyCells:0,0,63,47," + std::to_string(r);
    EXPECT_EQ(std::count(worldfakes::calls.begin(), worldfakes::calls.end(), dirty), 1) << dirty;
  }
}

TEST_F(WorldCreateTest, VertexCachesLiveOnlyWhileTheSizeStays) {
  ASSERT_GE(CreateWorld(64, 48), 0);
  // Real malloc blocks are needed, because CreateWorld frees the caches when the size changes.
  for (void*& block : gVertexCache) block = malloc(16);
  for (void*& block : gCellGradientCache) block = malloc(16);
  // Forgets the calls of the first creation, so the checks below see just the one at the same
  // size.
  worldfakes::Reset();
  ASSERT_GE(CreateWorld(64, 48), 0);
  for (int r = 0; r < 4; ++r) {
    EXPECT_NE(gVertexCache[r], nullptr);
    EXPECT_NE(gCellGradientCache[r], nullptr);
  }
  EXPECT_TRUE(worldfakes::CallsStarting("NotifyWindowsWorldChanged").empty());
  // One more column is enough: the cached blocks fit the old size and have to go, and the windows
  // are told once.
  ASSERT_GE(CreateWorld(65, 48), 0);
  for (int r = 0; r < 4; ++r) {
    EXPECT_EQ(gVertexCache[r], nullptr);
    EXPECT_EQ(gCellGradientCache[r], nullptr);
  }
  EXPECT_EQ(worldfakes::CallsStarting("NotifyWindowsWorldChanged").size(), 1u);
  // This prefix picks the rectangles that end at the sides themselves, 65 and 48, not at the last
  // cell as in the test above. There is one for each of the four rotations.
  EXPECT_EQ(worldfakes::CallsStarting("AddRotationDirtyCells:0,0,65,48,").size(), 4u);
}

TEST_F(WorldCreateTest, SidesOutsideTheRangeAreRefusedAndTheWorldStays) {
  ASSERT_GE(CreateWorld(20, 10), 0);
  // A new world would set this cell to territory 1, so a 7 found later means the map wasn't
  // touched.
  GetMapCell(3, 4)->territory = 7;
  MapCell* cells = gMapCells;
  u32 seed = GetRandomSeed();
  worldfakes::Reset();
  // Zero, negative and over 500 are tried, with width and height at fault in turn.
  for (auto size : {std::pair{0, 10}, {10, 0}, {501, 10}, {10, 501}, {-5, 20}}) {
    EXPECT_EQ(CreateWorld(size.first, size.second), -1);
  }
  // No fake was called at all, so the refusal comes before any teardown and the old world
  // survives. The unchanged seed below shows that nothing was drawn either.
  EXPECT_TRUE(worldfakes::calls.empty());
  EXPECT_EQ(gMapCells, cells);
  EXPECT_EQ(gMapWidth, 20);
  EXPECT_EQ(GetMapCell(3, 4)->territory, 7);
  EXPECT_EQ(GetRandomSeed(), seed);
  // 1 and 500 are the limits and are themselves allowed, for both sides.
  EXPECT_GE(CreateWorld(500, 1), 0);
  EXPECT_GE(CreateWorld(1, 500), 0);
}

TEST_F(WorldCreateTest, DestroyWorldDeletesThePoolsInOrder) {
  ASSERT_GE(CreateWorld(16, 16), 0);
  for (i32 i = 0; i < WORLD_SAVED_POOL_COUNT; ++i) {
    RecordPool* pool = *gWorldPoolTable[i].pool;
    // Two records in each pool, so a loop that stops after the first would be caught by the count
    // of DeleteTrain calls.
    ASSERT_NE(pool->Add(nullptr), 0);
    ASSERT_NE(pool->Add(nullptr), 0);
  }
  worldfakes::Reset();
  DestroyWorld();
  // The order in which the pools must go. Kinds that hold references come before the kinds their
  // release functions still use, so moving an entry means checking what those functions read.
  const std::vector<std::string> order = {"MergerVote",    "ChairmanshipVote", "Train",     "TrainCar",
                                          "ScenarioEvent", "Building",         "SavedGroundCell", "City",
                                          "Territory",     "Company",          "Station",   "CatchmentLink",
                                          "SmokePuff",     "NewsStory",        "Player",    "CargoLoad",
                                          "TrackOccupant", "TrackPiece",       "CellObjectNode"};
  // Maps the recorded fakes to their pools. Kinds missing here, such as TrainCar, have no recorded
  // release, and their place is checked through the lists of live pools.
  const std::pair<const char*, const char*> kindOf[] = {
      {"DeleteTrain", "Train"},      {"ReleaseEvent", "ScenarioEvent"}, {"DemolishBuilding", "Building"},
      {"RemoveCityFromMap", "City"}, {"UnlistCompany", "Company"},      {"RemoveStation", "Station"},
      {"RemovePlayer", "Player"},    {"DetachLoadFromStation", "CargoLoad"}};
  std::vector<std::string> released;
  for (const auto& [name, live] : worldfakes::poolsAtRelease) {
    std::string kind;
    for (const auto& [fake, k] : kindOf)
      if (name == fake) kind = k;
    ASSERT_FALSE(kind.empty()) << name;
    // Repeated releases of one kind are folded into one entry, which leaves the order of the kinds
    // to compare.
    if (released.empty() || released.back() != kind) released.push_back(kind);
    // The pools of the kinds before it are gone; the others still stand.
    size_t at = std::find(order.begin(), order.end(), kind) - order.begin();
    std::vector<std::string> expected;
    // When a kind is released, its own pool and those behind it must still exist. For Building, at
    // index 5, that is 14 of the 19 pools.
    for (size_t i = at; i < order.size(); ++i) expected.push_back(order[i]);
    std::vector<std::string> got = live;
    // The fake lists pools in the order of the pool table, not of their deletion, so both lists
    // are sorted before they are compared.
    std::sort(got.begin(), got.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(got, expected) << "at " << name;
  }
  EXPECT_EQ(released, (std::vector<std::string>{"Train", "ScenarioEvent", "Building", "City", "Company", "Station",
                                                "Player", "CargoLoad"}));
  EXPECT_EQ(worldfakes::CallsStarting("DeleteTrain").size(), 2u);
  EXPECT_TRUE(worldfakes::CallsStarting("ReleaseCarTypeImages").empty());  // cars are freed, not deleted
  for (i32 i = 0; i < WORLD_SAVED_POOL_COUNT; ++i) EXPECT_EQ(*gWorldPoolTable[i].pool, nullptr);
  EXPECT_EQ(gMapCells, nullptr);
  EXPECT_EQ(gHeightGrid, nullptr);
  EXPECT_EQ(gScreenUpdateLock, 0);

  // A second teardown finds nothing and only clears.
  worldfakes::Reset();
  DestroyWorld();
  EXPECT_TRUE(worldfakes::poolsAtRelease.empty());
  // Resetting the tool and the screen mode happens even when there is no world to delete.
  EXPECT_EQ(worldfakes::CallsStarting("SetMapTool").size(), 1u);
  EXPECT_EQ(worldfakes::CallsStarting("ChangeScreenMode"), std::vector<std::string>{"ChangeScreenMode:-1"});
}

TEST_F(WorldCreateTest, DestroyWorldFreesDecorationsAndAlwaysTheCaches) {
  ASSERT_GE(CreateWorld(8, 8), 0);
  CellDecoration node = {};
  // Packs 5 into the low six bits and 40 above them: 5 + 40 x 64 = 2565.
  node.picture = static_cast<u16>(5 | (40 << 6));
  AddCellDecoration(2, 2, node);
  // Unlike CreateWorld at an unchanged size, DestroyWorld frees the caches in any case.
  gVertexCache[1] = malloc(8);
  DestroyWorld();  // the sanitizer's leak check sees the node and the cache freed
  EXPECT_EQ(gVertexCache[1], nullptr);
}

TEST_F(WorldCreateTest, ClearCommandBuffersEmptiesTheBufferPools) {
  ClearCommandBuffers();  // no pools: nothing to do
  // These pools belong to another group than the ones CreateWorld makes, so the test creates them
  // itself and destroys them at the end.
  CreateWorldPools(POOL_MADE_BY_INIT_WORLD_ENGINE);
  for (int i = 0; i < 3; ++i) {
    int id = gScheduledCommandPool->Add(nullptr);
    // The record owns this block. ClearCommandBuffers has to free it before it drops the record,
    // or the memory is lost.
    GetScheduledCommand(id)->command = static_cast<u8*>(malloc(12));
    id = gPendingCommandPool->Add(nullptr);
    GetPendingCommand(id)->command = static_cast<u8*>(malloc(12));
  }
  int id = gDelayedPacketPool->Add(nullptr);
  GetDelayedPacket(id)->data = static_cast<u8*>(malloc(40));
  ClearCommandBuffers();
  EXPECT_EQ(gScheduledCommandPool->GetCount(), 0);
  EXPECT_EQ(gPendingCommandPool->GetCount(), 0);
  EXPECT_EQ(gDelayedPacketPool->GetCount(), 0);
  EXPECT_NE(gParkedBatchPool, nullptr);  // the pools themselves stay
  DestroyWorldPools(POOL_MADE_BY_INIT_WORLD_ENGINE);
}

// ---- new-game set-up -------------------------------------------------------

class NewGameTest : public WorldCreateTest {
 protected:
  // The order counts: the world comes first, then the settings are cleared, and the last Reset
  // drops the calls CreateWorld made, so the tests see those of the set-up alone.
  void SetUp() override {
    WorldCreateTest::SetUp();
    ASSERT_GE(CreateWorld(16, 12), 0);
    gEditorMode = 0;
    gGameSetup = GameSetup{};
    worldfakes::Reset();
  }
  // Both are globals, so they are cleared here to keep one test's seats and mode out of the next.
  void TearDown() override {
    gEditorMode = 0;
    gGameSetup = GameSetup{};
    WorldCreateTest::TearDown();
  }
  // A player taking part, with stale words the set-up must clear.
  static int AddPlayer(i8 personality) {
    int id = gPlayerPool->Add(nullptr);
    Player* p = GetPlayer(id);
    // The fill comes first and the needed fields after it. Whatever still reads 0x33 at the end
    // was missed by the set-up.
    memset(p, 0x33, sizeof *p);
    p->id = id;
    p->active = 1;
    p->personality = personality;
    AddActivePlayer(id);
    return id;
  }
  // human and computer are indices, with -1 for "not one". A seat with -1 in both and flags 0 is
  // free, and its player is removed.
  static void Seat(int n, u8 personality, i8 human, i8 computer, u8 flags) {
    gGameSetup.seats[n] = GameSeat{personality, human, computer, flags};
  }
};

TEST_F(NewGameTest, EditorResetsAYearOutsideItsRangeAndMakesTheFirstPlayer) {
  gEditorMode = 1;
  gScenarioSettings.startYear = 2150;
  EXPECT_EQ(InitNewGameWorld(), 5);  // UpdateScreen's result
  EXPECT_EQ(gScenarioSettings.startYear, 1830);
  EXPECT_EQ(worldfakes::CallsStarting("SetGameDate"), std::vector<std::string>{"SetGameDate:1830"});
  // Personality 0 supplies the portrait, and its name is text 1539, the first of the personality
  // texts.
  EXPECT_EQ(worldfakes::CallsStarting("CreatePlayer"),
            std::vector<std::string>{"CreatePlayer:" + std::to_string(gPersonalities[0].portrait) + ",text 1539,0"});
  ASSERT_EQ(CountActivePlayers(), 1);
  EXPECT_EQ(GetActivePlayer(0)->human, 1);
  EXPECT_EQ(gLocalPlayerId, GetActivePlayer(0)->id);

  worldfakes::Reset();
  // A year within the range is kept, in contrast to the 2150 above.
  gScenarioSettings.startYear = 1900;
  InitNewGameWorld();
  EXPECT_EQ(gScenarioSettings.startYear, 1900);
  EXPECT_TRUE(worldfakes::CallsStarting("CreatePlayer").empty());  // a player is there already
  EXPECT_EQ(worldfakes::CallsStarting("SetMainListMode"), std::vector<std::string>{"SetMainListMode:3"});
}

TEST_F(NewGameTest, SeatsKeepHumansMakeComputersAndRemoveFreeSeats) {
  int first = AddPlayer(0), second = AddPlayer(0), third = AddPlayer(0);
  Seat(0, 3, 0, -1, 1);   // the human of this machine
  Seat(1, 8, -1, 0, 1);   // a computer player
  Seat(2, 5, -1, -1, 0);  // free
  InitNewGameWorld();
  EXPECT_EQ(worldfakes::CallsStarting("RemovePlayer"), std::vector<std::string>{"RemovePlayer:" + std::to_string(third)});
  ASSERT_EQ(CountActivePlayers(), 2);
  Player human = *GetPlayer(first), computer = *GetPlayer(second), removed = *GetPlayer(third);
  EXPECT_EQ(human.human, 1);
  EXPECT_EQ(human.sessionPlayer, 0);  // fewer than two humans
  EXPECT_EQ(human.personality, 3);
  EXPECT_EQ(human.portrait, gPersonalities[3].portrait);
  // A personality's name is text 1539 + 2 x its number and the biography is the next one: 3 gives
  // 1545 and 1546, and 8 gives 1555.
  EXPECT_STREQ(human.name, "text 1545");
  EXPECT_STREQ(human.biography, "text 1546");
  EXPECT_EQ(human.companiesFounded, 0);
  // The local player is the human whose seat index equals this machine's session index, 0 here.
  EXPECT_EQ(gLocalPlayerId, first);
  EXPECT_EQ(computer.human, 0);
  EXPECT_EQ(computer.sessionPlayer, -1);
  EXPECT_EQ(computer.personality, 8);
  EXPECT_STREQ(computer.name, "text 1555");
  // The variables are cleared for the removed player too, so that step isn't limited to the seats
  // in use.
  for (const Player& p : {human, computer, removed})
    for (i32 v : p.variables) EXPECT_EQ(v, 0);
}

TEST_F(NewGameTest, SeveralHumansTakeTheirSessionNames) {
  int first = AddPlayer(0), second = AddPlayer(0);
  Seat(0, 2, 0, -1, 1);
  Seat(1, 4, 1, -1, 1);
  // Seat 1 has human index 1, so the second player becomes the local one.
  worldfakes::ownSessionIndex = 1;
  worldfakes::sessionPlayerIds = {41, 42};
  for (const char* who : {"Ada", "A name far too long for the thirty characters of the field"}) {
    std::string text(400, '\0');
    // The long name runs past byte 31, so it has to be written first; the portrait and the
    // biography then overwrite their own places.
    memcpy(&text[0], who, strlen(who));
    text[31] = 9;  // portrait
    std::string bio = std::string("The biography of ") + who;
    memcpy(&text[33], bio.data(), bio.size());
    worldfakes::sessionPlayerNames.push_back(text);
  }
  InitNewGameWorld();
  Player a = *GetPlayer(first), b = *GetPlayer(second);
  EXPECT_EQ(a.sessionPlayer, 41);
  EXPECT_EQ(b.sessionPlayer, 42);
  EXPECT_STREQ(a.name, "Ada");
  EXPECT_STREQ(a.biography, "The biography of Ada");
  EXPECT_EQ(a.portrait, 9);
  EXPECT_EQ(std::string(b.name), std::string("A name far too long for the thirty").substr(0, 30));
  EXPECT_EQ(b.name[30], 0);
  EXPECT_EQ(gLocalPlayerId, second);
}

TEST_F(NewGameTest, SeveralHumansWithoutASessionKeepTheirPersonalitysName) {
  int first = AddPlayer(0), second = AddPlayer(0);
  Seat(0, 2, 0, -1, 1);
  Seat(1, 4, 1, -1, 1);
  InitNewGameWorld();  // no session player has a profile to give
  EXPECT_STREQ(GetPlayer(first)->name, "text 1543");  // personality 2's name, 1539 + 2 x 2
  // Personality 4 gives 1539 + 2 x 4 = 1547.
  EXPECT_STREQ(GetPlayer(second)->name, "text 1547");
  EXPECT_EQ(GetPlayer(first)->portrait, gPersonalities[2].portrait);
  EXPECT_EQ(GetPlayer(second)->portrait, gPersonalities[4].portrait);
}

TEST_F(NewGameTest, ToolsOptionFoundsACompanyAndTerritoriesStartAfresh) {
  int player = AddPlayer(0);
  Seat(0, 1, 0, -1, 1);
  gGameState.ToolsOption = 1;
  int t = CreateTerritory();
  Territory* territory = GetTerritory(t);
  territory->gameCounters[2] = 7;
  territory->loadsSinceClear = 3;
  territory->loadsTotal = 9;
  territory->modifiers[349] = 50;
  // The right price is a setting and not a count from an earlier game. It must survive, while the
  // values above it go back to 0.
  territory->rightPrice[1] = 80;
  InitNewGameWorld();
  EXPECT_EQ(worldfakes::CallsStarting("FoundCompany"),
            std::vector<std::string>{"FoundCompany:" + std::to_string(player) + ",500000"});
  territory = GetTerritory(t);
  EXPECT_EQ(territory->gameCounters[2], 0);
  EXPECT_EQ(territory->loadsSinceClear, 0);
  EXPECT_EQ(territory->loadsTotal, 0);
  EXPECT_EQ(territory->modifiers[349], 0);
  EXPECT_EQ(territory->rightPrice[1], 80);
  EXPECT_EQ(worldfakes::CallsStarting("SetMainListMode"), std::vector<std::string>{"SetMainListMode:0"});
}

// A seed whose draws for one player are RandomRange (-32767, 32767), then 0 from RandomRange (-80, 80).
u32 SeedDrawingZero() {
  for (u32 seed = 1;; ++seed) {
    SetRandomSeed(seed);
    RandomRange(-32767, 32767);
    // Zero is one of 161 possible values, so the search ends soon. It leaves the generator past
    // the two draws, so the caller must set the seed again.
    if (RandomRange(-80, 80) == 0) return seed;
  }
}

TEST_F(NewGameTest, ScenarioStartTimerAndDifficultyFlags) {
  const i32 saved = gPersonalities[5].traits[0];
  // A trait of 200 cancels the term (200 - trait) x 1.5 of the timer, and the chosen seed makes
  // the draw 0. What remains is 60 x 1440 = 86400. The trait table is global, so the old value is
  // put back right after the call.
  gPersonalities[5].traits[0] = 200;
  int player = AddPlayer(5);
  i32 c = 2, d = 1;
  // d takes the low three bits and c the bits above: (2 << 3) | 1 = 17.
  gGameSetup.options = static_cast<u8>((c << 3) | d);
  gGameState.Speed = 1;
  u8* g = reinterpret_cast<u8*>(&gGameState);
  StoreLe16(g + 14518, 77);
  memset(g + 505, 9, 44);
  // Both blocks start with the low bits at 3. The text of two characters must end with 2 and the
  // text of one character with 0.
  strcpy(reinterpret_cast<char*>(g + 14522), "ab");
  g[14522 + 21] = 3;
  strcpy(reinterpret_cast<char*>(g + 14546), "a");
  g[14546 + 21] = 3;
  gCompanyPool->Add(nullptr);
  u32 seed = SeedDrawingZero();
  SetRandomSeed(seed);
  PrepareScenarioStart();
  gPersonalities[5].traits[0] = saved;
  EXPECT_EQ(GeneratorStepsBetween(seed, GetRandomSeed()), 3);
  Player p = *GetPlayer(player);
  // With c + d = 3 this comes to 86400 - 240 + 320 = 86480.
  EXPECT_EQ(p.actionMinute, 86400 - 80 * (c + d) + 320);
  EXPECT_EQ(p.foundingMinute, 0);
  EXPECT_EQ(gGameState.Speed, 3);
  EXPECT_EQ(ByteAt(14474), 1);
  EXPECT_EQ(ByteAt(14475), 1);
  EXPECT_EQ(ByteAt(14476), 1);
  EXPECT_EQ(ByteAt(14477), 1);
  EXPECT_EQ(ByteAt(14478), 0);
  EXPECT_EQ(ByteAt(14479), 0);
  EXPECT_EQ(ByteAt(14480), 1);
  // The 77 stored at 14518 before the start has been copied to 14618.
  EXPECT_EQ(LoadLe16(g + 14618), 77);
  for (i32 i = 505; i < 549; ++i) ASSERT_EQ(ByteAt(i), 0) << i;
  EXPECT_EQ(ByteAt(14522 + 21) & 3, 2);
  EXPECT_EQ(ByteAt(14546 + 21) & 3, 0);
  EXPECT_EQ(gGameStarted, 1);
  f32 factor;
  memcpy(&factor, reinterpret_cast<u8*>(GetCompanyByIndex(0)) + 16968, 4);
  EXPECT_EQ(factor, 1.0f);
  EXPECT_TRUE(worldfakes::CallsStarting("SetGameDate").empty());  // no start year chosen
  const std::vector<std::string> order = {"AnnouncePausedGame", "SetGrantedMinute:0", "RecomputeCityAreas",
                                          "CountTerritoryCells", "UpdateCities:1", "RunWeeklyProduction"};
  // The whole list is compared, so an extra call fails the test just as a wrong order does.
  EXPECT_EQ(worldfakes::calls, order);
}

TEST_F(NewGameTest, ScenarioStartClampsTheTimerAndReadsRowZeroForAStrangeProfile) {
  // Both numbers lie outside the personality table and must fall back to row 0 instead of reading
  // beyond it.
  int strange = AddPlayer(77);  // file data outside the table
  int negative = AddPlayer(-3);
  gGameSetup.options = 0;
  gGameSetup.startYear = 1900;
  gGameState.Speed = 7;
  GameDate start = {1830, 4, 9, 10, 20};
  memcpy(reinterpret_cast<u8*>(&gGameState) + 32, &start, sizeof start);
  SetRandomSeed(5);
  PrepareScenarioStart();
  // The same seed replays the draws of the first active player, which is the strange one.
  SetRandomSeed(5);
  RandomRange(-32767, 32767);
  i32 draw = RandomRange(-80, 80);
  // The draw gives between (130) x 1440 = 187200 and (290) x 1440 = 417600 before the 320 is
  // added, so this value lies inside the limits checked below and isn't clamped.
  i32 expected = static_cast<i32>((draw + 60 + (200 - 100) * 1.5) * 1440) + 320;  // row 0: competition 100
  EXPECT_EQ(GetPlayer(strange)->actionMinute, expected);
  // The limits are 72000 and 576000, and the 320 is added after them.
  EXPECT_GE(GetPlayer(negative)->actionMinute, 72000 + 320);
  EXPECT_LE(GetPlayer(negative)->actionMinute, 576000 + 320);
  EXPECT_EQ(gGameState.Speed, 7);
  EXPECT_EQ(ByteAt(14479), 1);  // d == 0
  EXPECT_EQ(worldfakes::CallsStarting("SetGameDate"), std::vector<std::string>{"SetGameDate:1900"});
}

TEST_F(NewGameTest, CreateNewMapMakesTerritoryOneInTheEditor) {
  CreateNewMap(30, 20, 0);
  EXPECT_EQ(gEditorMode, 1);
  EXPECT_EQ(gMapWidth, 30);
  // CreateWorld leaves the territory pool empty, so this record comes from CreateNewMap. It has to
  // get id 1, because the new cells already refer to it.
  ASSERT_EQ(gTerritoryPool->GetCount(), 1);
  Territory t = *GetTerritory(1);
  EXPECT_EQ(t.id, 1);
  EXPECT_EQ(t.parentId, 1);
  EXPECT_EQ(t.topLevel, 1);
  EXPECT_EQ(t.rightPrice[3], 50);
  EXPECT_TRUE(worldfakes::CallsStarting("ApplyHeightMapImage").empty());
  EXPECT_EQ(worldfakes::CallsStarting("StartCdMusic"), std::vector<std::string>{"StartCdMusic:1"});
  EXPECT_EQ(gScreenUpdateLock, 0);

  worldfakes::Reset();
  CreateNewMap(30, 20, 1);
  // The last argument decides whether the height map image is applied: not with 0 above, once with
  // 1 here.
  EXPECT_EQ(worldfakes::CallsStarting("ApplyHeightMapImage").size(), 1u);
  worldfakes::Reset();
  CreateNewMap(600, 20, 1);  // refused: the map stays
  EXPECT_EQ(gMapWidth, 30);
  EXPECT_TRUE(worldfakes::CallsStarting("ApplyHeightMapImage").empty());
  // The lock has to be given back on the refused path as well, or the screen would stay locked.
  EXPECT_EQ(gScreenUpdateLock, 0);
}

}  // namespace
