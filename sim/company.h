// The company record, saved whole with a game (its layout is a file format).
// A dissolved company keeps its record (active word 0) until deleted.
#pragma once

#include "fvn_types.h"
#include "game_date.h"

enum : i32 { COMPANY_TERRITORY_BLOCKS = 32 };

struct FVN_PACKED CompanyBond {
  i32 amount;
  i32 maturityYear;
  f32 rate;
};
FVN_RECORD_SIZE(CompanyBond, 12);

// What a company has done in one territory.
struct FVN_PACKED CompanyTerritoryBlock {
  u8 rights;  // bit 0 trains, bit 1 track, bit 2 industry purchase, bit 3 stations
  i16 goodwill;
  i16 trackCells;
  i16 loadsToThisYear;
  i16 loadsToLifetime;
  i16 loadsToFrom[32];
  i16 loadsToByCargoLifetime[44];
  i16 loadsToByCargoThisYear[44];
  i16 loadsFromThisYear;
  i16 loadsFromLifetime;
  i16 loadsFromTo[32];
  i16 loadsFromByCargoLifetime[44];
  i16 loadsFromByCargoThisYear[44];
};
FVN_RECORD_SIZE(CompanyTerritoryBlock, 493);
FVN_FIELD_AT(CompanyTerritoryBlock, loadsToByCargoLifetime, 73);
FVN_FIELD_AT(CompanyTerritoryBlock, loadsFromThisYear, 249);
FVN_FIELD_AT(CompanyTerritoryBlock, loadsFromByCargoThisYear, 405);

struct FVN_PACKED Company {
  i32 id;
  char name[30];
  u8 nameEnd;  // always 0
  i32 chairman;  // player id, 0 = none
  i32 trainCount;
  u8 logo;  // 0..41, 255 = not chosen
  i32 shares;
  f32 dividend;
  f32 tradePressure;
  f32 dividendsPaidThisYear;
  f32 issuePrice;
  i32 bondCount;
  CompanyBond bonds[20];
  i32 chairmanSalary;
  i32 overhead;
  i32 manager;  // -1 = none
  i32 managerCandidate1;
  i32 managerCandidate2;
  i32 foundingYear;
  i32 lastMergerAttempt;
  u8 reserved336[4];
  i32 aiState1;
  i32 lastBankruptcyYear;
  i32 speedRecord;
  GameDate lastStockIssueDate;
  i32 aiAccumulator;
  i32 lastAutoDividendYear;
  i32 active;  // 1 while the company exists
  i32 stationCount;
  i32 homeStation;
  i32 homeNetwork;
  i32 nextAiMinute;
  i32 trackCells;
  i32 singleTrackCells;
  i32 doubleTrackCells;
  i32 electricTrackCells;
  i32 loadsThisYear;
  i32 loadDistanceThisYear;
  i32 speedLoadDistanceThisYear;
  i32 loadsLifetime;
  i32 loadDistanceLifetime;
  i32 speedLoadDistanceLifetime;
  i32 aiState2;
  i16 costModifiers[350];
  i32 chairmanRating;
  i16 lastBonusYear;
  i16 chairmanSinceYear;
  i16 revoltWarningYear;
  i32 lastBonus;
  u8 provisional;
  CompanyTerritoryBlock territories[COMPANY_TERRITORY_BLOCKS];
  i32 variables[4];
  i32 goodwill;
  u8 trackRightsEverywhere;
  u8 trainRightsEverywhere;
  i32 aiYear;
  i32 trackMinX;
  i32 trackMinY;
  i32 trackMaxX;
  i32 trackMaxY;
  i16 aiTrainPlan1;
  i16 aiTrainPlan2;
  u8 notAiFounded;
  f32 efficiency;
  i32 aiState3;
  i32 valueCacheMinute;
  f64 valueCache;
  i32 foundingMinute;
  i32 trackCellsRemaining;
  u8 aiFlag;
  u8 reserved16997[17];
  f32 aiTransitBonus;
  f32 performance;
  f32 sharePrice;
  f32 lastMonthSharePrice;
  f64 incomeThisYear[13];
  f64 incomeHistory[10][13];
  f64 incomeLifetime[13];
  f64 accounts[8];
  f64 accountHistory[10][8];
  f64 statisticHistory[10][14];
};
FVN_RECORD_SIZE(Company, 20102);
FVN_FIELD_AT(Company, nameEnd, 34);
FVN_FIELD_AT(Company, chairman, 35);
FVN_FIELD_AT(Company, logo, 43);
FVN_FIELD_AT(Company, bonds, 68);
FVN_FIELD_AT(Company, chairmanSalary, 308);
FVN_FIELD_AT(Company, manager, 316);
FVN_FIELD_AT(Company, managerCandidate1, 320);
FVN_FIELD_AT(Company, managerCandidate2, 324);
FVN_FIELD_AT(Company, foundingYear, 328);
FVN_FIELD_AT(Company, lastStockIssueDate, 352);
FVN_FIELD_AT(Company, aiAccumulator, 358);
FVN_FIELD_AT(Company, active, 366);
FVN_FIELD_AT(Company, stationCount, 370);
FVN_FIELD_AT(Company, trackCells, 386);
FVN_FIELD_AT(Company, aiState2, 426);
FVN_FIELD_AT(Company, costModifiers, 430);
FVN_FIELD_AT(Company, chairmanRating, 1130);
FVN_FIELD_AT(Company, provisional, 1144);
FVN_FIELD_AT(Company, territories, 1145);
FVN_FIELD_AT(Company, variables, 16921);
FVN_FIELD_AT(Company, goodwill, 16937);
FVN_FIELD_AT(Company, aiYear, 16943);
FVN_FIELD_AT(Company, aiTrainPlan1, 16963);
FVN_FIELD_AT(Company, notAiFounded, 16967);
FVN_FIELD_AT(Company, efficiency, 16968);
FVN_FIELD_AT(Company, valueCache, 16980);
FVN_FIELD_AT(Company, foundingMinute, 16988);
FVN_FIELD_AT(Company, aiFlag, 16996);
FVN_FIELD_AT(Company, aiTransitBonus, 17014);
FVN_FIELD_AT(Company, incomeThisYear, 17030);
FVN_FIELD_AT(Company, incomeHistory, 17134);
FVN_FIELD_AT(Company, incomeLifetime, 18174);
FVN_FIELD_AT(Company, accounts, 18278);
FVN_FIELD_AT(Company, accountHistory, 18342);
FVN_FIELD_AT(Company, statisticHistory, 18982);

// Takes the company out of the active list, the selection and the company list control.
void UnlistCompany(Company* company);

// Puts a company on the game's new date: founding and chair years, founding
// minute, cleared history and AI timers, the next AI minute drawn with
// RandomRange. SetGameDate runs it for every company in pool order.
void ResetCompanyForNewGame(Company* company);
// The n-th (from 1) station of the company in pool order, removed stations
// skipped under rules above 9007; 0 when there are fewer.
i32 GetNthCompanyStation(i32 company, i32 n);
