// The game state block: one record of game-wide state, saved and loaded
// whole with every game, so its byte layout is part of the file format.
//
// It holds the clock and dates, the speed, the availability tables and rule
// flags, the economy, the lists of active companies and players, the
// game-wide cost modifiers, the year-end report, the yearly statistics and
// the game options. Every subsystem reads and writes its fields directly.
// Selections, the screen mode and the local ids live outside it (not saved).
// World creation clears it and sets the defaults; bytes no field uses are
// carried unchanged through a load and a save.
#pragma once

#include "fvn_types.h"
#include "game_date.h"
#include "sim/train.h"

enum : i32 {
  MAX_ACTIVE_COMPANIES = 36,
  MAX_ACTIVE_PLAYERS = 32,
  COST_MODIFIER_COUNT = 350,
  RULE_FLAG_COUNT = 32,
  SCHEDULE_CLIPBOARD_STOPS = 12,
  YEAR_END_REPORT_BYTES = 12931,
};

// A count and up to `capacity` u16 ids, in the order they were added.
template <int capacity>
struct FVN_PACKED IdList {
  i32 count;
  u16 ids[capacity];
};

// One of the four robber gangs of the scenario settings.
struct FVN_PACKED RobberGang {
  char name[21];
  u8 flags;  // bit 1 in play, bit 0 caught
  u16 firstYear;
};
FVN_RECORD_SIZE(RobberGang, 24);

struct FVN_PACKED GameState {
  i32 GameExists;     // 1 while a world exists
  i32 FrameMs;        // milliseconds of the last frame
  i32 ElapsedMs;      // sum of FrameMs
  i32 Minute;         // the game clock
  GameDate Date;      // current date; always the date of Minute
  GameDate LastAnnouncedDate;  // date up to which the calendar pass has announced
  i32 CalendarMinute;          // minute of the last calendar pass
  GameDate StartDate;
  i32 Speed;  // 0..10, 0 = paused
  i32 InfoPanelPinned;
  i32 InfoPanelPinnedMode;
  i32 InfoPanelPinnedObject;
  TrainStop ScheduleClipboard[SCHEDULE_CLIPBOARD_STOPS];
  i32 ScheduleClipboardCount;  // at most 12
  i32 StationNameCounter;
  u8 reserved230[3];
  f32 PriceLevel;
  u8 CargoInUse[46];
  u8 BuildingKindAvailable[53];
  u8 ManagerAvailable[47];
  u8 EngineEnabled[66];
  u8 RuleFlags[RULE_FLAG_COUNT];  // 1 = the action is allowed
  f32 StockFee;
  f32 MarketLevel;
  f32 PrimeRate;
  f32 MinBondRating;
  i32 WorldMark;  // 2 once a world was created; read nowhere
  i32 CityUpdateMinute;
  u8 CargoOverlayShown[44];
  u16 TrainNameSuffix;
  i32 CityActivity;
  i32 BuildingCount;
  i32 EconomicState;  // 0..4
  i32 EconomicTrend;  // -5..5
  GameDate EconomyChangeDate;
  i32 EconomicPressure;
  IdList<MAX_ACTIVE_COMPANIES> gActiveCompanies;
  IdList<MAX_ACTIVE_PLAYERS> gActivePlayers;
  i32 CompanySerial;
  u8 NewsPending;
  i32 NewsStoryCounter;
  i32 PreviousSpeed;  // last nonzero speed before a pause
  i16 gCostModifiers[COST_MODIFIER_COUNT];
  u8 YearEndReport[YEAR_END_REPORT_BYTES];
  i32 LoadsHauledThisYear;
  i32 LoadDistanceThisYear;
  i32 LoadSpeedSumThisYear;
  i32 LoadsHauledLifetime;
  i32 LoadDistanceLifetime;
  i32 LoadSpeedSumLifetime;
  i32 TrackCells;
  i32 SingleTrackCells;
  i32 DoubleTrackCells;
  i32 ElectricTrackCells;
  u8 EngineAvailable[66];
  u8 StatusShowsPlayerCash;
  u8 OutcomeLevel;  // 0 undecided, 1..4
  u8 OutcomeHandled;
  u8 MarginOption;
  u8 ShortOption;
  u8 OpenMarketOption;
  u8 ChairOption;           // revolts, merger offers and the chair buttons
  u8 DemandPricingOption;   // difficulty above 1
  u8 EasyProductionOption;  // difficulty 0
  u8 DifficultyLevel;
  u8 TerritoryViewMode;  // company screens: 0 list, 1 access map, 2 goodwill map
  i32 ToolsOption;
  i32 TrackRect[4];  // min x, min y, max x, max y; empty = 9999, 9999, -1, -1
  i32 GameVariables[4];
  i32 RobberyLevelTarget;
  RobberGang RobberGangs[4];
  i16 RobberyLevel;
  i32 LandCellCount;
  u8 AverageSpeedTarget;  // 4..200
  u8 gManagerOwner[40];   // company id employing each manager, 0 = free
  u8 reserved14665[221];
  TrainStop DefaultStop;
  i32 ScenarioStartValue;
  u8 reserved14904[60];
};
FVN_RECORD_SIZE(GameState, 14964);
FVN_FIELD_AT(GameState, GameExists, 0);
FVN_FIELD_AT(GameState, FrameMs, 4);
FVN_FIELD_AT(GameState, ElapsedMs, 8);
FVN_FIELD_AT(GameState, Minute, 12);
FVN_FIELD_AT(GameState, Date, 16);
FVN_FIELD_AT(GameState, LastAnnouncedDate, 22);
FVN_FIELD_AT(GameState, CalendarMinute, 28);
FVN_FIELD_AT(GameState, StartDate, 32);
FVN_FIELD_AT(GameState, Speed, 38);
FVN_FIELD_AT(GameState, InfoPanelPinned, 42);
FVN_FIELD_AT(GameState, InfoPanelPinnedMode, 46);
FVN_FIELD_AT(GameState, InfoPanelPinnedObject, 50);
FVN_FIELD_AT(GameState, ScheduleClipboard, 54);
FVN_FIELD_AT(GameState, ScheduleClipboardCount, 222);
FVN_FIELD_AT(GameState, StationNameCounter, 226);
FVN_FIELD_AT(GameState, reserved230, 230);
FVN_FIELD_AT(GameState, PriceLevel, 233);
FVN_FIELD_AT(GameState, CargoInUse, 237);
FVN_FIELD_AT(GameState, BuildingKindAvailable, 283);
FVN_FIELD_AT(GameState, ManagerAvailable, 336);
FVN_FIELD_AT(GameState, EngineEnabled, 383);
FVN_FIELD_AT(GameState, RuleFlags, 449);
FVN_FIELD_AT(GameState, StockFee, 481);
FVN_FIELD_AT(GameState, MarketLevel, 485);
FVN_FIELD_AT(GameState, PrimeRate, 489);
FVN_FIELD_AT(GameState, MinBondRating, 493);
FVN_FIELD_AT(GameState, WorldMark, 497);
FVN_FIELD_AT(GameState, CityUpdateMinute, 501);
FVN_FIELD_AT(GameState, CargoOverlayShown, 505);
FVN_FIELD_AT(GameState, TrainNameSuffix, 549);
FVN_FIELD_AT(GameState, CityActivity, 551);
FVN_FIELD_AT(GameState, BuildingCount, 555);
FVN_FIELD_AT(GameState, EconomicState, 559);
FVN_FIELD_AT(GameState, EconomicTrend, 563);
FVN_FIELD_AT(GameState, EconomyChangeDate, 567);
FVN_FIELD_AT(GameState, EconomicPressure, 573);
FVN_FIELD_AT(GameState, gActiveCompanies, 577);
FVN_FIELD_AT(GameState, gActivePlayers, 653);
FVN_FIELD_AT(GameState, CompanySerial, 721);
FVN_FIELD_AT(GameState, NewsPending, 725);
FVN_FIELD_AT(GameState, NewsStoryCounter, 726);
FVN_FIELD_AT(GameState, PreviousSpeed, 730);
FVN_FIELD_AT(GameState, gCostModifiers, 734);
FVN_FIELD_AT(GameState, YearEndReport, 1434);
FVN_FIELD_AT(GameState, LoadsHauledThisYear, 14365);
FVN_FIELD_AT(GameState, LoadDistanceThisYear, 14369);
FVN_FIELD_AT(GameState, LoadSpeedSumThisYear, 14373);
FVN_FIELD_AT(GameState, LoadsHauledLifetime, 14377);
FVN_FIELD_AT(GameState, LoadDistanceLifetime, 14381);
FVN_FIELD_AT(GameState, LoadSpeedSumLifetime, 14385);
FVN_FIELD_AT(GameState, TrackCells, 14389);
FVN_FIELD_AT(GameState, SingleTrackCells, 14393);
FVN_FIELD_AT(GameState, DoubleTrackCells, 14397);
FVN_FIELD_AT(GameState, ElectricTrackCells, 14401);
FVN_FIELD_AT(GameState, EngineAvailable, 14405);
FVN_FIELD_AT(GameState, StatusShowsPlayerCash, 14471);
FVN_FIELD_AT(GameState, OutcomeLevel, 14472);
FVN_FIELD_AT(GameState, OutcomeHandled, 14473);
FVN_FIELD_AT(GameState, MarginOption, 14474);
FVN_FIELD_AT(GameState, ShortOption, 14475);
FVN_FIELD_AT(GameState, OpenMarketOption, 14476);
FVN_FIELD_AT(GameState, ChairOption, 14477);
FVN_FIELD_AT(GameState, DemandPricingOption, 14478);
FVN_FIELD_AT(GameState, EasyProductionOption, 14479);
FVN_FIELD_AT(GameState, DifficultyLevel, 14480);
FVN_FIELD_AT(GameState, TerritoryViewMode, 14481);
FVN_FIELD_AT(GameState, ToolsOption, 14482);
FVN_FIELD_AT(GameState, TrackRect, 14486);
FVN_FIELD_AT(GameState, GameVariables, 14502);
FVN_FIELD_AT(GameState, RobberyLevelTarget, 14518);
FVN_FIELD_AT(GameState, RobberGangs, 14522);
FVN_FIELD_AT(GameState, RobberyLevel, 14618);
FVN_FIELD_AT(GameState, LandCellCount, 14620);
FVN_FIELD_AT(GameState, AverageSpeedTarget, 14624);
FVN_FIELD_AT(GameState, gManagerOwner, 14625);
FVN_FIELD_AT(GameState, reserved14665, 14665);
FVN_FIELD_AT(GameState, DefaultStop, 14886);
FVN_FIELD_AT(GameState, ScenarioStartValue, 14900);
FVN_FIELD_AT(GameState, reserved14904, 14904);

// Entries of RuleFlags: 1 lets players (and the computer) take the action,
// 0 forbids it in this scenario. Entries 10, 20 and 28..31 are read nowhere.
enum : i32 {
  RULE_SELL_SHARES = 0,
  RULE_BUY_SHARES = 1,
  RULE_STOCK_MARKET = 2,          // the market screen and share-split announcements
  RULE_BANKRUPTCY = 3,
  RULE_ISSUE_STOCK = 4,
  RULE_BUY_BACK_STOCK = 5,
  RULE_ISSUE_BONDS = 6,
  RULE_REPAY_BONDS = 7,
  RULE_SET_DIVIDEND = 8,
  RULE_SPEED_LEVER = 9,           // the train detail window's speed lever
  RULE_COMPANY_MANAGEMENT = 11,   // mergers and selling trains
  RULE_TRAINS = 12,               // computer opponents buy trains; a new train is offered after a crash
  RULE_TRACK = 13,                // with 12 and 14: computer opponents build
  RULE_STATIONS = 14,
  RULE_STATION_IMPROVEMENTS = 15,
  RULE_BUY_INDUSTRIES = 16,
  RULE_CHAIRMAN_CHECKS = 17,      // the revolt and failure checks of the company year end
  RULE_TAKE_CHAIR = 18,
  RULE_RESIGN_CHAIR = 19,
  RULE_FOUND_COMPANY = 21,
  RULE_SHORT_SELLING = 22,
  RULE_MARGIN_BUYING = 23,
  RULE_JOIN_TRACK = 24,           // with 25 unset: joining other companies' track only near one's own
  RULE_JOIN_TRACK_ANYWHERE = 25,
  RULE_BULLDOZE = 26,
  RULE_FOUND_MORE_COMPANIES = 27, // a player founding more than one company
};

// The default prime rate, stock fee and the other block defaults of a new world.
constexpr f32 kDefaultPrimeRate = 0.08f;
constexpr f32 kDefaultStockFee = 0.03f;
constexpr f32 kDefaultMarketLevel = 100.0f;
constexpr f32 kDefaultMinBondRating = 5.0f;
enum : i32 {
  DEFAULT_GAME_SPEED = 3,
  ECONOMY_NORMAL = 2,
};

extern GameState gGameState;

// Set by the month end when the automatic-save preference asks for a save;
// the hot-key handler saves and clears it. Not part of the block.
extern i32 gAutosaveDue;
// The block of a new world: cleared whole, then the defaults (speed 3,
// every manager, engine and rule allowed, fees and rates, an empty track
// rectangle, two RandomRange draws for the train-name suffix and the company
// serial), and finally SetGameDate to 1830-01-01 00:00 for the date fields.
void ResetGameState();
