// The order of the world engine's start-up and shutdown, with recording fakes
// for everything it calls in other modules and subsystems.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/data_pack.h"
#include "engine/font.h"
#include "engine/image_bank.h"
#include "engine/palette_set.h"
#include "engine/preferences.h"
#include "net/session.h"
#include "screens/screen_services.h"
#include "sim/command_batch.h"
#include "sim/game_command.h"
#include "world/colour_tables.h"
#include "world/shared_banks.h"
#include "world/world_engine.h"
#include "world/world_pools.h"
#include "world/world_tables.h"

namespace {
// Runs the world engine's start-up and shutdown against replacements that do little more than
// append a line to gCalls, then compares the whole list with the expected one. Acquired banks and
// fonts are placeholder objects whose names are kept by address in gNames, so that ReleaseResource
// can log which one is given back. The replacements stand outside the unnamed namespace because
// the engine code has to link to them.
std::vector<std::string> gCalls;
void Call(const std::string& name) { gCalls.push_back(name); }
// One empty bank per name acquired (fonts too: only their address is used).
std::vector<std::unique_ptr<ImageBank>> gObjects;
// Filled by Fake and read by NameOf, so a release can be logged by the name used at acquisition.
std::map<void*, std::string> gNames;
// Makes a new object on each call, even for a repeated name. gObjects keeps them alive to the end
// of the program, so no address is reused and a name cannot point to the wrong object; growth of
// the vector moves the owners, not the objects.
void* Fake(const std::string& name) {
  gObjects.push_back(std::make_unique<ImageBank>());
  gNames[gObjects.back().get()] = name;
  return gObjects.back().get();
}
// Looks before indexing, because indexing the map with an unknown pointer would add an empty name.
// Such a pointer, null included, is logged as "?".
std::string NameOf(void* object) { return gNames.count(object) ? gNames[object] : "?"; }
}  // namespace

// The engine and the other subsystems, as far as start-up and shutdown reach.
Preferences* gPreferences = nullptr;
Font* gUseFonts[2];
ImageBank* AcquireImageBank(const char* name) {
  Call(std::string("acquire ") + name);
  return static_cast<ImageBank*>(Fake(name));
}
Font* AcquireFont(int number) {
  Call("font " + std::to_string(number));
  // The stored name has no space, so acquiring logs "font 1" while releasing logs "release font1".
  return reinterpret_cast<Font*>(Fake("font" + std::to_string(number)));
}
void ReleaseResource(void* object) { Call("release " + NameOf(object)); }
void PaletteSet::ClearColourZeroOnce() {}
void CreateWorldPools(PoolMaker maker) { Call("create pools " + std::to_string(maker)); }
void DestroyWorldPools(PoolMaker maker) { Call("destroy pools " + std::to_string(maker)); }
void DeriveWorldTables() { Call("derive tables"); }
void BuildShadeTables() { Call("shade tables"); }
void InitGradeColourRamps() { Call("grade ramp"); }
void InitFixedColours() { Call("fixed colours"); }
void LoadTerrainColours() { Call("terrain colours"); }
void FreeColourTables() { Call("free colour tables"); }
// Start-up is expected to carry on after this null answer.
ImageBank* AcquireSharedImageBank(i32 n) {
  Call("acquire shared " + std::to_string(n));
  return nullptr;
}
void ReleaseSharedImageBank(i32 n) { Call("release shared " + std::to_string(n)); }
void ReleaseAllSharedImageBanks() { Call("release all shared"); }
int ChangeScreenMode(i32 mode, i32 flag) {
  Call("screen mode " + std::to_string(mode) + " " + std::to_string(flag));
  return 0;
}
void CloseSession() { Call("close session"); }
void DestroyWorld() { Call("destroy world"); }
void ClearMessageHistory() { Call("clear messages"); }
void ClearTicker() { Call("clear ticker"); }
// A recognisable non-zero value: the test expects InitWorldEngine to return it, which shows that
// the result of this last step is passed on.
i32 ResetBatchSequences() {
  Call("reset batches");
  return 5;
}

namespace {

TEST(WorldEngineOrder, StartUpThenShutdownInThePartsOrder) {
  Preferences prefs{};
  gPreferences = &prefs;
  prefs.richGraphics = 0;
  EXPECT_EQ(InitWorldEngine(), 5);
  const std::vector<std::string> start = {
      "create pools " + std::to_string(POOL_MADE_BY_INIT_WORLD_ENGINE),
      "derive tables", "release all shared", "acquire shared 15",
      "acquire ground.imb", "acquire tracks.imb", "acquire trackd.imb", "acquire territor.imb", "acquire road.imb",
      "acquire rivernan.imb", "acquire groceann.imb",
      "acquire tembottm.imb", "acquire temtran2.imb", "acquire temwater.imb", "acquire temtran1.imb", "acquire temtsoil.imb",
      "shade tables", "grade ramp", "fixed colours", "terrain colours",
      "font 1", "font 2", "font 7", "reset batches"};
  // Comparing whole vectors makes a missing, extra or swapped call fail alike.
  EXPECT_EQ(gCalls, start);
  EXPECT_EQ(gTerrainBanks[7], nullptr);

  // Emptied so that a refused start can be seen to call nothing at all.
  gCalls.clear();
  EXPECT_EQ(InitWorldEngine(), -1);
  EXPECT_TRUE(gCalls.empty());

  ShutdownWorld();
  // Shutdown is not the mirror image of start-up: the tem banks go before the terrain banks, and
  // those go in an order of their own. "destroy world" is expected twice, before the banks are
  // released and again after them, and the pools go last.
  const std::vector<std::string> stop = {
      "screen mode -1 0", "close session", "destroy world", "clear messages", "clear ticker",
      "release shared 15", "release all shared",
      "release tembottm.imb", "release temtran2.imb", "release temwater.imb", "release temtran1.imb", "release temtsoil.imb",
      "release ground.imb", "release territor.imb", "release rivernan.imb", "release road.imb", "release tracks.imb",
      "release trackd.imb", "release groceann.imb",  // no beach bank to release
      "destroy world", "release font1", "release font2", "release font7", "free colour tables",
      "destroy pools " + std::to_string(POOL_MADE_BY_INIT_WORLD_ENGINE)};
  EXPECT_EQ(gCalls, stop);
  EXPECT_FALSE(WorldEngineStarted());
  EXPECT_EQ(gTerrainBanksLoaded, 0);
  // prefs is a local variable, so the global pointer must not outlive this test.
  gPreferences = nullptr;
}

}  // namespace
