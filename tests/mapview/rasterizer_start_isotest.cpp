// The terrain rasteriser's counted start and stop: only the first start makes
// the settings, starts the engine and takes the exit hook; only the last
// stop frees the settings and stops the engine; unpaired stops do nothing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/engine_core.h"
#include "mapview/viewport.h"

std::vector<std::string> gCalls;
EngineHook gExitHook = nullptr;
void EngineInit() { gCalls.push_back("EngineInit"); }
void EngineShutdown() { gCalls.push_back("EngineShutdown"); }
void ResetDisplaySettings() { gCalls.push_back("ResetDisplaySettings"); }

namespace {

void Other() {}

TEST(RasterizerStartTest, FirstStartAndLastStopDoTheWork) {
  gExitHook = Other;
  InitTerrainRasterizer();
  ASSERT_NE(gRasterizerSettings, nullptr);
  EXPECT_EQ(gRasterizerSettings->valid, 1);
  EXPECT_EQ(gExitHook, &ShutdownTerrainRasterizer);
  EXPECT_EQ(gCalls, (std::vector<std::string>{"ResetDisplaySettings", "EngineInit"}));

  gCalls.clear();
  gExitHook = Other;
  InitTerrainRasterizer();
  ShutdownTerrainRasterizer();
  EXPECT_TRUE(gCalls.empty());
  EXPECT_EQ(gExitHook, &Other);
  EXPECT_NE(gRasterizerSettings, nullptr);

  ShutdownTerrainRasterizer();
  EXPECT_EQ(gCalls, (std::vector<std::string>{"EngineShutdown"}));
  EXPECT_EQ(gRasterizerSettings, nullptr);
  EXPECT_EQ(gExitHook, &Other);  // the stop leaves the hook alone

  gCalls.clear();
  ShutdownTerrainRasterizer();
  EXPECT_TRUE(gCalls.empty());
}

TEST(RasterizerStartTest, SettingsLoadedBeforeTheStartAreKept) {
  gCalls.clear();
  gRasterizerSettings = static_cast<RasterizerSettings*>(calloc(1, sizeof(RasterizerSettings)));
  gRasterizerSettings->valid = 1;
  gRasterizerSettings->reserved = 77;
  RasterizerSettings* loaded = gRasterizerSettings;
  InitTerrainRasterizer();
  EXPECT_EQ(gRasterizerSettings, loaded);
  EXPECT_EQ(gRasterizerSettings->reserved, 77);
  EXPECT_EQ(gCalls, (std::vector<std::string>{"EngineInit"}));
  ShutdownTerrainRasterizer();
  EXPECT_EQ(gRasterizerSettings, nullptr);
}

}  // namespace
