// The scenario header: the first 35214 bytes of every saved game and scenario
// file, held in memory as gScenarioSettings. Header byte N elsewhere is byte N
// of this record. The fields named here are the ones the world model reads or
// writes; the bytes between them belong to the scenario settings editor and
// are carried as they stand.
#pragma once

#include <cstddef>

#include "fvn_types.h"
#include "world/production_recipes.h"

enum : i32 { SCENARIO_SEATS = 32, SCENARIO_BUILDING_KINDS = 53, SCENARIO_PERSONALITIES = 40 };

// A seat of the scenario: one active player of the edited world.
struct FVN_PACKED ScenarioSeat {
  u8 personality;       // 0..40
  u8 optional;          // 1: the seat may stay empty
  u8 computerAllowed;   // open to computer opponents
  u8 humanAllowed;      // open to human players
  u8 spare;             // carried from the player, read nowhere else
};
FVN_RECORD_SIZE(ScenarioSeat, 5);

// What the scenario says of one building kind.
struct FVN_PACKED BuildingKindSetting {
  u8 disabled;  // 1: the kind is not available in this scenario
  i32 weight;   // placement weight in percent when cities place and grow buildings
  i32 level;    // shown by the editor only; nothing in the game changes it
};
FVN_RECORD_SIZE(BuildingKindSetting, 9);
FVN_FIELD_AT(BuildingKindSetting, weight, 1);
FVN_FIELD_AT(BuildingKindSetting, level, 5);

struct FVN_PACKED ScenarioSettings {
  i32 version;                 // 9032 whenever a file is written
  char name[31];
  char startScenario[301];     // the scenario the game was started from
  // 336..356: the players a file may be played with, in all, human and
  // computer; derived from the seats (FillHeaderPlayerSummary), and a game
  // saved outside the editor writes its own active players instead.
  i32 fewestPlayers;
  i32 mostPlayers;
  i32 fewestHumans;
  i32 mostHumans;
  i32 fewestComputers;
  i32 mostComputers;
  ScenarioSeat seats[SCENARIO_SEATS];     // one per active player, in list order
  u8 personalityAvailable[SCENARIO_PERSONALITIES + 1];  // entry k (1..40) set when computers may take personality k
  u16 mapWidth;
  u16 mapHeight;
  u8 runningCostLevel[3];      // 0..2 by power kind (steam, diesel, electric); electric also prices electrification
  u8 houseRateLevel;           // 0..2: the production rates of the houses' recipe rows
  u8 editor569[2];
  char name2[31];
  char description[301];       // at most 300 characters
  u8 preview[28900];           // 170 x 170 sketch bytes or 117 x 117 u16 pixels
  u8 editor29803[4382];
  i32 startYear;               // 1800..2100
  i32 earliestStartYear;       // the earliest a player may choose, 0 = no bound
  i32 latestStartYear;         // the latest a player may choose, 0 = no bound
  u8 editor34197[342];
  i32 priceLevel;              // the starting price level in percent, 1..500
  u8 keepWaitingLoads;         // 34543: waiting loads never expire
  u8 travelledTrackRule;       // 34544: travelled track is drawn darker
  u8 specialDeliveryRule;      // 34545
  u8 trackAllowanceRule;       // 34546: laying track uses up a company's allowance
  f32 inflationRate;           // yearly, -0.05..+0.05
  u32 checksum;                // Checksum32 of the stream as written, with this field 0
  u8 previewKind;              // 1 sketch, 0 picture
  u8 campaignGame;             // the scenario is a chapter of a campaign; its files carry sketches
  u8 byte34557;
  u8 byte34558;                // cargo is not modelled: nothing is loaded or unloaded
  u8 staticWorld;              // 34559: period dates by the day; nothing in the world changes by itself
  u8 listMode;                 // the scenario hides money: main list mode 0 instead of 3
  u8 noCrossingDelay;          // 34561: no delay where trains cross territories
  u8 territoryBalance;         // 34562
  KindRecipe recipe;           // the scenario's own four recipe rows and their tail, for building kind 28
  BuildingKindSetting kindSettings[SCENARIO_BUILDING_KINDS];
  i32 dayOfYear;               // 35184: the calendar day a period-date scenario starts from (0..364)
  u8 recipeSet;                // production recipe set of the map, 0 or 1
  u8 expansionLevel;           // 35189: how far computer opponents expand, 0..2
  u8 financeLevel;             // 35190: the automatic finance level, 0..2
  u8 byte35191;
  u8 byte35192;
  u8 tail35193[21];
};
FVN_RECORD_SIZE(ScenarioSettings, 35214);
FVN_FIELD_AT(ScenarioSettings, name, 4);
FVN_FIELD_AT(ScenarioSettings, startScenario, 35);
FVN_FIELD_AT(ScenarioSettings, fewestPlayers, 336);
FVN_FIELD_AT(ScenarioSettings, mostPlayers, 340);
FVN_FIELD_AT(ScenarioSettings, fewestHumans, 344);
FVN_FIELD_AT(ScenarioSettings, mostHumans, 348);
FVN_FIELD_AT(ScenarioSettings, fewestComputers, 352);
FVN_FIELD_AT(ScenarioSettings, mostComputers, 356);
FVN_FIELD_AT(ScenarioSettings, seats, 360);
FVN_FIELD_AT(ScenarioSettings, personalityAvailable, 520);
FVN_FIELD_AT(ScenarioSettings, mapWidth, 561);
FVN_FIELD_AT(ScenarioSettings, mapHeight, 563);
FVN_FIELD_AT(ScenarioSettings, runningCostLevel, 565);
FVN_FIELD_AT(ScenarioSettings, houseRateLevel, 568);
FVN_FIELD_AT(ScenarioSettings, name2, 571);
FVN_FIELD_AT(ScenarioSettings, description, 602);
FVN_FIELD_AT(ScenarioSettings, preview, 903);
FVN_FIELD_AT(ScenarioSettings, startYear, 34185);
FVN_FIELD_AT(ScenarioSettings, earliestStartYear, 34189);
FVN_FIELD_AT(ScenarioSettings, latestStartYear, 34193);
FVN_FIELD_AT(ScenarioSettings, priceLevel, 34539);
FVN_FIELD_AT(ScenarioSettings, keepWaitingLoads, 34543);
FVN_FIELD_AT(ScenarioSettings, travelledTrackRule, 34544);
FVN_FIELD_AT(ScenarioSettings, specialDeliveryRule, 34545);
FVN_FIELD_AT(ScenarioSettings, trackAllowanceRule, 34546);
FVN_FIELD_AT(ScenarioSettings, inflationRate, 34547);
FVN_FIELD_AT(ScenarioSettings, checksum, 34551);
FVN_FIELD_AT(ScenarioSettings, previewKind, 34555);
FVN_FIELD_AT(ScenarioSettings, campaignGame, 34556);
FVN_FIELD_AT(ScenarioSettings, byte34558, 34558);
FVN_FIELD_AT(ScenarioSettings, staticWorld, 34559);
FVN_FIELD_AT(ScenarioSettings, listMode, 34560);
FVN_FIELD_AT(ScenarioSettings, noCrossingDelay, 34561);
FVN_FIELD_AT(ScenarioSettings, territoryBalance, 34562);
FVN_FIELD_AT(ScenarioSettings, recipe, 34563);
FVN_FIELD_AT(ScenarioSettings, kindSettings, 34707);
FVN_FIELD_AT(ScenarioSettings, dayOfYear, 35184);
FVN_FIELD_AT(ScenarioSettings, recipeSet, 35188);
FVN_FIELD_AT(ScenarioSettings, expansionLevel, 35189);
FVN_FIELD_AT(ScenarioSettings, financeLevel, 35190);
FVN_FIELD_AT(ScenarioSettings, byte35191, 35191);
FVN_FIELD_AT(ScenarioSettings, tail35193, 35193);
static_assert(offsetof(ScenarioSettings, recipe) + offsetof(KindRecipe, slotCargo) == 34691,
              "the recipe rows' 16-byte tail");

extern ScenarioSettings gScenarioSettings;

enum : i32 {
  HEADER_FIRST_CURRENT_VERSION = 9025,  // older headers end at byte 34707
  HEADER_OLD_KIND_ENTRIES = 38,         // per-kind rows at 34197 in the old layout
};

// Header bytes of the old layout read into a record from offset 0 (the rest
// zero): builds the 53-row per-kind table at 34707 from the 38 old rows
// (copied, in order) and 15 rows {1, 100, 2}; the old bytes stay where they are.
void ConvertOldKindSettings(ScenarioSettings* header);
// Ends the texts a file may leave open (title, both scenario names,
// description) at their last byte.
void TerminateHeaderTexts(ScenarioSettings* header);
