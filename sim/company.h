// Railway companies: the record (saved whole with a game, so its layout is a
// file format), founding, naming, iteration and dissolution. A dissolved
// company keeps its record (active word 0) until deleted. The ledger is
// sim/company_ledger.h, finance sim/company_finance.h, the share price
// sim/company_value.h, the chairman sim/chairmen.h.
#pragma once

#include "fvn_types.h"
#include "game_date.h"

enum : i32 { COMPANY_TERRITORY_BLOCKS = 32 };

struct Player;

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
FVN_FIELD_AT(CompanyBond, maturityYear, 4);
FVN_FIELD_AT(CompanyBond, rate, 8);
FVN_FIELD_AT(CompanyTerritoryBlock, goodwill, 1);
FVN_FIELD_AT(CompanyTerritoryBlock, trackCells, 3);
FVN_FIELD_AT(CompanyTerritoryBlock, loadsToThisYear, 5);
FVN_FIELD_AT(CompanyTerritoryBlock, loadsToLifetime, 7);
FVN_FIELD_AT(CompanyTerritoryBlock, loadsToFrom, 9);
FVN_FIELD_AT(CompanyTerritoryBlock, loadsToByCargoThisYear, 161);
FVN_FIELD_AT(CompanyTerritoryBlock, loadsFromLifetime, 251);
FVN_FIELD_AT(CompanyTerritoryBlock, loadsFromTo, 253);
FVN_FIELD_AT(CompanyTerritoryBlock, loadsFromByCargoLifetime, 317);
FVN_FIELD_AT(Company, name, 4);
FVN_FIELD_AT(Company, trainCount, 39);
FVN_FIELD_AT(Company, shares, 44);
FVN_FIELD_AT(Company, dividend, 48);
FVN_FIELD_AT(Company, tradePressure, 52);
FVN_FIELD_AT(Company, dividendsPaidThisYear, 56);
FVN_FIELD_AT(Company, issuePrice, 60);
FVN_FIELD_AT(Company, bondCount, 64);
FVN_FIELD_AT(Company, overhead, 312);
FVN_FIELD_AT(Company, lastMergerAttempt, 332);
FVN_FIELD_AT(Company, aiState1, 340);
FVN_FIELD_AT(Company, lastBankruptcyYear, 344);
FVN_FIELD_AT(Company, speedRecord, 348);
FVN_FIELD_AT(Company, lastAutoDividendYear, 362);
FVN_FIELD_AT(Company, homeStation, 374);
FVN_FIELD_AT(Company, homeNetwork, 378);
FVN_FIELD_AT(Company, nextAiMinute, 382);
FVN_FIELD_AT(Company, singleTrackCells, 390);
FVN_FIELD_AT(Company, doubleTrackCells, 394);
FVN_FIELD_AT(Company, electricTrackCells, 398);
FVN_FIELD_AT(Company, loadsThisYear, 402);
FVN_FIELD_AT(Company, loadDistanceThisYear, 406);
FVN_FIELD_AT(Company, speedLoadDistanceThisYear, 410);
FVN_FIELD_AT(Company, loadsLifetime, 414);
FVN_FIELD_AT(Company, loadDistanceLifetime, 418);
FVN_FIELD_AT(Company, speedLoadDistanceLifetime, 422);
FVN_FIELD_AT(Company, lastBonusYear, 1134);
FVN_FIELD_AT(Company, chairmanSinceYear, 1136);
FVN_FIELD_AT(Company, revoltWarningYear, 1138);
FVN_FIELD_AT(Company, lastBonus, 1140);
FVN_FIELD_AT(Company, trackRightsEverywhere, 16941);
FVN_FIELD_AT(Company, trainRightsEverywhere, 16942);
FVN_FIELD_AT(Company, trackMinX, 16947);
FVN_FIELD_AT(Company, trackMinY, 16951);
FVN_FIELD_AT(Company, trackMaxX, 16955);
FVN_FIELD_AT(Company, trackMaxY, 16959);
FVN_FIELD_AT(Company, aiTrainPlan2, 16965);
FVN_FIELD_AT(Company, aiState3, 16972);
FVN_FIELD_AT(Company, valueCacheMinute, 16976);
FVN_FIELD_AT(Company, trackCellsRemaining, 16992);
FVN_FIELD_AT(Company, performance, 17018);
FVN_FIELD_AT(Company, sharePrice, 17022);
FVN_FIELD_AT(Company, lastMonthSharePrice, 17026);

enum : i32 {
  COMPANY_MAX_ID = 127,            // ids in byte fields of commands and track pieces
  COMPANY_MIN_CAPITAL = 10000,     // below it the first share price would be 0
  COMPANY_DEFAULT_CAPITAL = 500000,
  FOUNDING_MIN_MONEY = 100000,      // the least a founder must have, and invest
  FOUNDING_MONEY_CAP = 100000000,   // a founder's money beyond this counts as this
  FOUNDING_WAIT_MINUTES = 967680,   // two years between a player's foundings
  FOUNDING_MAX_OUTSIDE = 4000000,   // the most capital from outside investors
  COMPANY_LOGOS = 42,              // logos 0..41
  COMPANY_NO_LOGO = 255,
  COMPANY_NAME_MAX = 30,
  COMPANY_DEFAULT_NAMES = 40,      // texts 1321..1360
  TEXT_COMPANY_DEFAULT_NAME = 1321,
};

// The company of the id while it is active (its active word 1); null otherwise.
Company* GetLiveCompany(i32 id);
// Founds a company for the chairman (-1: the local player, 0 none): a new
// record from the pool, InitCompany, the main company list refreshed. logo
// -1 (or outside 0..41) picks a random free one; name null gives a default
// name; capital -1 means 500000. The id, or 0 with nothing changed when 36
// companies are active, the next id would pass 127, or the capital is below 10000.
int FoundCompany(i32 chairman, i32 logo, const char* name, f64 capital);
// False when FoundCompany would refuse the capital now.
bool CanFoundCompany(f64 capital);
// The money a player may found with: cash, lowered by a negative margin
// value, truncated and capped at FOUNDING_MONEY_CAP (0 for none).
i32 GetFoundingMoney(const Player* player);
// True while the player founded a company less than FOUNDING_WAIT_MINUTES
// ago (an unsigned difference); never in the map editor.
bool FoundedTooRecently(const Player* player);
// Fills a fresh record as founding does (a RandomRange draw when it picks the
// logo, then the manager choice's).
void InitCompany(Company* company, i32 id, i32 chairman, i32 logo, const char* name, f64 capital);
// Logos 0..41 that no active company uses; the logo of company `except`
// (an id, 0 none) counts as free, so that renaming may keep it.
i32 CountFreeCompanyLogos(i32 except);
// The n-th (from 1) free logo in ascending order; 0 when fewer are free.
i32 GetFreeCompanyLogo(i32 n, i32 except);
// The text number of the default name the next company founded without a
// name gets (the counter is advanced by the founding, not here).
i32 DefaultCompanyNameText();
// Names the company after two cities (ids): "larger & smaller", a direction
// text or a plain text with the larger city's name; always two RandomRange draws.
void NameCompanyAfterCities(Company* company, i32 cityA, i32 cityB);
// The company's trains whose engine model has the power kind (0 steam, 1 diesel, 2 electric).
i32 CountCompanyTrainsOfKind(const Company* company, i32 kind);
// The company's next (previous) train in pool order after (before) `train`,
// wrapping; 0 when it has none.
i32 GetNextCompanyTrain(const Company* company, i32 train);
i32 GetPreviousCompanyTrain(const Company* company, i32 train);
// The same for stations, skipping removed ones under rules above 9007; an
// id not in use starts the walk at the pool's start (next) or end (previous).
i32 GetNextCompanyStation(const Company* company, i32 station);
i32 GetPreviousCompanyStation(const Company* company, i32 station);
// The n-th (from 1) station of the company in pool order; 0 when fewer.
i32 GetNthCompanyStation(const Company* company, i32 n);
// The n-th station on the company's home network; -1 when fewer, 0 for a dissolved company.
i32 GetNthNetworkStation(const Company* company, i32 n);
// Ends a company: trains, industries, stations and (with removeTrack) track
// removed or made ownerless, manager freed, holdings columns shifted, chair
// left; the record stays in the pool with active 0.
void DissolveCompany(Company* company, i32 removeTrack);
// Takes the company off the active list (shifting the holdings columns and
// freeing the manager as dissolution does), the selection and the company list control.
void UnlistCompany(Company* company);
// Puts a company on the game's new date: founding and chair years, founding
// minute, cleared history and AI timers, the next AI minute drawn with
// RandomRange. SetGameDate runs it for every company in pool order.
void ResetCompanyForNewGame(Company* company);

// Executes CMD_BUY_TERRITORY_RIGHTS from the whole command.
void ExecuteBuyTerritoryRights(const u8* command);
// Removal operations for one company in one territory (0 = all).
void RemoveCompanyTrains(Company* company, i32 territory);
void RemoveCompanyTrack(Company* company, i32 territory, i32 destroy);
void RemoveCompanyStations(Company* company, i32 territory, i32 destroy);
void ReleaseCompanyIndustries(Company* company, i32 territory);
// The same for the scenario events: the company given, or with 0 or less every active company.
void RemoveTrackOf(i32 company, i32 territory, i32 destroy);
void RemoveTrainsOf(i32 company, i32 territory);
void RemoveStationsOf(i32 company, i32 territory, i32 destroy);
void ReleaseIndustriesOf(i32 company, i32 territory);
// Every territory block's rights and goodwill as a new company starts.
void InitCompanyTerritoryRights(Company* company);
// The two "rights everywhere" flags from the blocks.
void UpdateTerritoryRightsSummary(Company* company);
// False for a record a saved game must not bring: bonds outside 0..20, a
// manager outside -1..39, a logo outside 0..41 and 255, an unterminated name.
bool IsCompanyRecordValid(const Company& company);
// Executors of CMD_FOUND_COMPANY and CMD_SET_COMPANY_NAME are declared with
// the screens (screens/screen_services.h).
